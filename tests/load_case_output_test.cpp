// The report and the exports of a model with load cases and combinations:
// today's tables inside each case, the echo of the extension, numbers kept
// apart however wide, and JSON, CSV, summary and drawing of every case and
// combination. Expected values are worked out by hand in the comments.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "app/RunAnalysis.h"
#include "export/Export.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::ReadBytes;
using test::TempFolder;
using Json = nlohmann::json;

const std::string Examples = LORVANA_EXAMPLES;

// Runs the model text `model` into `store`, reactions included as the
// exports expect them; gives the report's bytes.
std::string RunModel(ModelStore& store, const std::string& model) {
  TempFolder folder;
  RunAnalysis(store, folder.Write("model.txt", model), folder.PathOf("report.txt"));
  ComputeReactions(store);
  return ReadBytes(folder.PathOf("report.txt"));
}

std::string Report(const std::string& model) {
  ModelStore store;
  return RunModel(store, model);
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < bytes.size()) {
    std::string::size_type end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// The two-bar example of the README and of the manual's load cases: bars of
// 4 along X fixed at the far ends, EI = 20000, −10 at the middle node in
// block 6.
const std::string Beam = ReadBytes(Examples + "/example.txt");

TEST(LoadCaseReport, ANodalOnlyCaseHoldsTodaysTablesByteForByte) {
  // Block 6's loads are case 1's: its two sections are today's report, and a
  // second case with the same loads as NODE statements prints the same.
  for (const char* name : {"example", "floor-grid"}) {
    SCOPED_TRACE(name);
    const std::string model = ReadBytes(Examples + "/" + name + ".txt");
    const std::string today = ReadBytes(Examples + "/" + name + ".report.txt");
    const std::string cases = Report(model + "\n*LORVANA 1\nCASE 2 \"again\"\nCOMBO 1 \"twice\" 1*1 + 1*2\n");
    const std::string::size_type first = cases.find(today);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(cases.find("Caso de carga 1\r\n====="), std::string::npos);
    EXPECT_NE(cases.find("Caso de carga 2: again\r\n"), std::string::npos);
  }
  const std::string twice = Report(Beam + "*LORVANA 1\nCASE 2\nNODE 2 0 0 -10\n");
  const std::string today = ReadBytes(Examples + "/example.report.txt");
  const std::string::size_type first = twice.find(today);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(twice.find(today, first + 1), std::string::npos);
}

TEST(LoadCaseReport, TheWorkedExampleOfTheReadme) {
  // Case 1: −10 at mid-span and −5 per length over the 8 m beam, EI = 20000:
  // w = qL⁴/384EI + PL³/192EI = 5·4096/7680000 + 10·512/3840000
  //   = 0.0026667 + 0.0013333 = 0.0040000 down;
  // end moments qL²/12 + PL/8 = 26.6667 + 10 = 36.6667, mid-span qL²/24 + PL/8
  // = 13.3333 + 10 = 23.3333, reactions 5·8/2 + 10/2 = 25.
  // Case 2: −2 per length: w = 2·4096/7680000 = 0.0010667, moments 10.6667
  // and 5.3333, reactions 8. ELU = 1.4·case 1 + 1.5·case 2: w = 0.0072,
  // end moment 51.3333 + 16 = 67.3333, reaction 35 + 12 = 47.
  const std::string report = Report(Beam +
                                    "*LORVANA 1\nUNITS kN m\nCASE 1 \"Permanente\"\nBAR 1-2 UNIFORM -5\n"
                                    "CASE 2 \"Acidental\"\nBAR ALL UNIFORM -2\nCOMBO 1 \"ELU\" 1.4*1 + 1.5*2\n");
  const std::string expected[] = {
      "Unidades: for\xE7" "a kN, comprimento m",
      "    Barras 1-2: carga uniformemente distribu\xED" "da q = -5 em toda a barra",
      "    Combina\xE7\xE3o 1: ELU = 1.4 \xD7 caso 1 + 1.5 \xD7 caso 2",
      // Case 1.
      "2                        0.0000000                     0.0000000                    -0.0040000",
      "1          1            0.0000          -36.6667           25.0000",
      "           2            0.0000          -23.3333           -5.0000",
      "1                           0.0000                -36.6667                 25.0000",
      // The resultant −50 at x = 4: 200 about Y.
      "Cargas                      0.0000                200.0000                -50.0000",
      // Case 2.
      "2                        0.0000000                     0.0000000                    -0.0010667",
      "1          1            0.0000          -10.6667            8.0000",
      "           2            0.0000           -5.3333            0.0000",
      // The combination.
      "Combina\xE7\xE3o 1: ELU = 1.4 \xD7 caso 1 + 1.5 \xD7 caso 2",
      "2                        0.0000000                     0.0000000                    -0.0072000",
      "1          1            0.0000          -67.3333           47.0000",
      "Res\xED" "duo                     0.0000                  0.0000                  0.0000",
  };
  const std::vector<std::string> lines = Lines(report);
  std::size_t from = 0;
  for (const std::string& line : expected) {
    SCOPED_TRACE(line);
    std::size_t at = from;
    while (at < lines.size() && lines[at] != line) ++at;
    ASSERT_LT(at, lines.size()) << "missing, or out of order";
    from = at + 1;
  }
}

TEST(LoadCaseReport, EchoesEveryStatementAndMarksSprings) {
  // Node 2 of the beam on a spring instead of nothing: free along Z in
  // block 7 already; a settlement of the fixed node 3.
  const std::string model = Beam +
                            "*LORVANA 1\n"
                            "SPRING 2 W 1000\n"
                            "RELEASE 2 END MY\n"
                            "MODIFY 1 EI 0.5 GJ 0.15\n"
                            "BAR 1 LINEAR -1 -3 FROM 0.5 TO 3.5\n"
                            "BAR 1 POINT -7 AT 1.25\n"
                            "BAR 2 MOMENT 4 AT 2\n"
                            "BAR 2 TORQUE 3 AT 1\n"
                            "BAR 2 TORQUE 0.5\n"
                            "BAR 1-2 TEMPERATURE 10 0.5 0.00001\n"
                            "SETTLE 3 W -0.002\n";
  const std::string report = Report(model);
  const std::string expected[] = {
      "    Barra 1: carga linear q1 = -1 a q2 = -3 de x = 0.5 a x = 3.5",
      "    Barra 1: for\xE7" "a P = -7 em x = 1.25",
      "    Barra 2: momento concentrado M = 4 em x = 2",
      "    Barra 2: tor\xE7\xE3o T = 3 em x = 1",
      "    Barra 2: tor\xE7\xE3o distribu\xED" "da t = 0.5 em toda a barra",
      "    Barras 1-2: temperatura dt = 10, altura h = 0.5, coeficiente alfa = 0.00001",
      "    N\xF3 3: W = -0.002",
      "    N\xF3 2: W = 1000",
      "    Barra 2: fim: momento fletor",
      "    Barra 1: EI \xD7 0.5, GJ \xD7 0.15",
  };
  for (const std::string& line : expected) EXPECT_NE(report.find("\r\n" + line + "\r\n"), std::string::npos) << line;
  // The spring's node has a row among the reactions: "livre" on its free
  // rotations, the spring's force along Z.
  bool springRow = false;
  for (const std::string& line : Lines(report)) {
    const std::vector<std::string> words = Words(line);
    if (words.size() == 5 && words[0] == "2" && words[1] == "livre" && words[2] == "livre" && words[4] == "(mola)") {
      springRow = true;
    }
  }
  EXPECT_TRUE(springRow);
  // A file without loads in a case says so.
  EXPECT_NE(Report(Beam + "*LORVANA 1\nCASE 2 \"vazio\"\n").find("  Sem cargas.\r\n"), std::string::npos);
}

TEST(LoadCaseReport, NamesAreWrittenInTheReportsCodePage) {
  // The report is Windows-1252. A name typed in UTF-8 is converted, a
  // character that has no Windows-1252 form written "?"; a name in
  // Windows-1252 already, as the files of the original program's time have
  // them, is kept. Units are names too.
  const struct {
    std::string written, reported;
  } names[] = {
      {"utiliza\xC3\xA7\xC3\xA3o", "utiliza\xE7\xE3o"},
      {"utiliza\xE7\xE3o", "utiliza\xE7\xE3o"},
      {"\xE2\x82\xAC 3 \xE2\x80\x94 \xCE\xA8\xE2\x82\x80", "\x80 3 \x97 ??"},  // € 3 — Ψ₀
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name.reported);
    const std::string report = Report(Beam + "*LORVANA 1\nUNITS kN \"\xC2\xB5m\"\nCASE 2 \"" + name.written +
                                      "\"\nCOMBO 1 \"" + name.written + "\" 1*1 + 1*2\n");
    EXPECT_NE(report.find("\r\nCaso de carga 2: " + name.reported + "\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\nCombina\xE7\xE3o 1: " + name.reported + " = 1 \xD7 caso 1"), std::string::npos);
    EXPECT_NE(report.find("\r\nUnidades: for\xE7" "a kN, comprimento \xB5m\r\n"), std::string::npos);
    EXPECT_NE(report.find("(kN\xB7\xB5m)"), std::string::npos);
  }
}

TEST(LoadCaseReport, NumbersNeverRunIntoTheirNeighbours) {
  // EI = 1e-20 and a load of 1e15: displacements near 1e35 have 36 digits
  // before the point, end forces near 1e15 have 16; today's widths of 30 and
  // 18 are not enough for either, and the load-case tables keep a blank.
  const std::string model = "1\n1 1e-20 1 1e-20\n3 2\n0 0\n4 0\n8 0\n1 2 1\n2 3 1\n0 0 0\n0 0 -1e15\n0 0 0\n"
                            "0 0 0\n1 1 1\n0 0 0\n";
  const std::string plain = Report(model);
  bool touching = false;
  for (const std::string& line : Lines(plain)) touching = touching || (line.rfind("2   ", 0) == 0 && Words(line).size() < 4);
  EXPECT_TRUE(touching) << "the positional report should show the fault this test guards against";

  const std::string report = Report(model + "*LORVANA 1\nBAR 1 UNIFORM -3e14\nCOMBO 1 \"x\" 2*1\n");
  const std::vector<std::string> lines = Lines(report);
  int tables = 0, envelopeRows = 0;
  bool envelope = false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // A node line of a displacement table, a bar's two lines, a reaction or
    // an equilibrium row: 4 or 5 words, the first a number or a label. In
    // the envelope, a node's first row: its number, "máximo" and three
    // values each with the combination that gives it.
    const std::vector<std::string> words = Words(lines[k]);
    envelope = envelope || lines[k].rfind("Envolt", 0) == 0;
    if (words.empty() || lines[k][0] == ' ' || lines[k][0] == '*' || lines[k][0] == '=') continue;
    if (words[0] == "1" || words[0] == "2" || words[0] == "3") {
      ++(envelope ? envelopeRows : tables);
      if (envelope) {
        EXPECT_EQ(words.size(), 8u) << lines[k];
      } else {
        EXPECT_TRUE(words.size() == 4 || words.size() == 5) << lines[k];
      }
    }
  }
  // Per case and combination: 3 nodes, 2 bars' first lines, 2 supports;
  // in the envelope 3 nodes and 2 supports.
  EXPECT_EQ(tables, 14);
  EXPECT_EQ(envelopeRows, 5);
}

// A line's cells with the column after the last character of each: cells
// are apart by `gap` blanks or more.
std::vector<std::pair<std::string, std::size_t>> Cells(const std::string& line, std::size_t gap) {
  std::vector<std::pair<std::string, std::size_t>> cells;
  std::size_t start = line.find_first_not_of(' ');
  while (start != std::string::npos) {
    std::size_t end = line.find(' ', start);
    // A run of fewer blanks than `gap` belongs to the cell.
    while (end != std::string::npos) {
      const std::size_t next = line.find_first_not_of(' ', end);
      if (next == std::string::npos || next - end >= gap) break;
      end = line.find(' ', next);
    }
    if (end == std::string::npos) end = line.size();
    cells.emplace_back(line.substr(start, end - start), end);
    start = line.find_first_not_of(' ', end);
  }
  return cells;
}

bool IsNumber(const std::string& word) {
  return !word.empty() && (std::isdigit(static_cast<unsigned char>(word.back())) != 0) &&
         word.find_first_not_of("-.0123456789") == std::string::npos;
}

// Checks every table of the sections this program adds: a line of headings,
// the units in parentheses under them, then the rows. Each unit and each
// value ends where the heading of its column ends, whatever the length of
// the node or bar number that labels its row. Gives how many tables.
int CheckTables(const std::string& report) {
  const std::vector<std::string> lines = Lines(report);
  auto isUnits = [](const std::string& line) {
    if (line.empty() || line[0] != ' ') return false;
    for (const auto& [cell, end] : Cells(line, 1)) {
      if (cell.front() != '(' || cell.back() != ')') return false;
    }
    return true;
  };
  const std::vector<std::string> labels = {"N\xF3", "Barra"};
  const std::vector<std::string> rowLabels = {"Total", "Cargas", "Rea\xE7\xF5" "es", "Res\xED" "duo", "m\xE1ximo",
                                              "m\xEDnimo"};
  const std::vector<std::string> marks = {"antes", "depois", "da", "carga", "momento", "extremo", "(mola)"};
  auto in = [](const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  };
  int tables = 0;
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    if (!isUnits(lines[k + 1])) continue;
    ++tables;
    SCOPED_TRACE(lines[k]);
    std::vector<std::size_t> ends;
    bool labelled = false;
    for (const auto& [heading, end] : Cells(lines[k], 2)) {
      if (ends.empty() && !labelled && in(labels, heading)) labelled = true;
      else ends.push_back(end);
    }
    for (const auto& [unit, end] : Cells(lines[k + 1], 1)) {
      EXPECT_TRUE(std::find(ends.begin(), ends.end(), end) != ends.end()) << unit << " ends at " << end;
    }
    std::size_t row = k + 2;
    if (row < lines.size() && lines[row].empty()) ++row;
    for (; row < lines.size() && !lines[row].empty(); ++row) {
      const auto cells = Cells(lines[row], 1);
      if (!IsNumber(cells[0].first) && !in(rowLabels, cells[0].first)) break;
      std::vector<std::size_t> values;
      bool free = false;
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string& word = cells[c].first;
        if ((c == 0 && labelled) || in(rowLabels, word) || in(marks, word)) continue;
        EXPECT_TRUE(IsNumber(word) || word == "livre") << lines[row];
        free = free || word == "livre";
        values.push_back(cells[c].second);
      }
      for (std::size_t end : values) {
        EXPECT_TRUE(std::find(ends.begin(), ends.end(), end) != ends.end()) << lines[row];
      }
      if (!free) {
        EXPECT_EQ(values.size(), ends.size()) << lines[row];
      }
    }
  }
  return tables;
}

TEST(LoadCaseReport, TablesGiveTheirUnitsAndStayAligned) {
  // Without UNITS the headings name the quantities' kinds: a moment is
  // força·comprimento. Per case and combination: the reactions, the
  // equilibrium and a table of stations per bar; before them, the nodal
  // loads of case 1 and the resultants of both cases; in the envelope a table
  // per bar, the nodes and the supports.
  const std::string beams = Report(Beam + "*LORVANA 1\nCASE 2 \"q\"\nBAR ALL UNIFORM -2\nCOMBO 1 \"ELU\" 1.4*1 + 1.5*2\n");
  EXPECT_EQ(CheckTables(beams), 3 + 3 * (2 + 2) + 2 + 2);
  EXPECT_NE(beams.find("(for\xE7" "a\xB7" "comprimento)"), std::string::npos);
  EXPECT_NE(beams.find("(comprimento)"), std::string::npos);
  EXPECT_EQ(beams.find("(kN"), std::string::npos);

  // A floor of 1025 nodes and 1984 bars: one line of extremes per bar, node
  // numbers of one to four digits in the envelope of displacements.
  const std::string floor = Report(test::ModelText(test::FloorGrid(40, 24)) +
                                   "*LORVANA 1\nUNITS kN m\nCOMBO 1 \"ELU\" 1.4*1\n");
  EXPECT_EQ(CheckTables(floor), 2 + 2 * 3 + 3);
  EXPECT_NE(floor.find("\r\n1000 m\xE1ximo"), std::string::npos);
  EXPECT_NE(floor.find("(kN\xB7m)"), std::string::npos);
}

// ------------------------------------------------ exports

TEST(LoadCaseExports, LargestMomentInsideALoadedBar) {
  // Both bars hinged at the fixed ends: a simply supported span of 8 with
  // q = −5 over its first half (the nodal loads at node 2 cancel). R = 15,
  // M = 15x − 2.5x², largest where V = 15 − 5x = 0: 22.5 at x = 3, between
  // the stations at 2.8 and 3.2.
  ModelStore store;
  RunModel(store, Beam + "*LORVANA 1\nRELEASE 1 START MY\nRELEASE 2 END MY\nBAR 1 UNIFORM -5\nNODE 2 0 0 10\n");
  EXPECT_NE(SummaryText(store, "ss.txt").find("largest bending moment (sagging positive): 22.5 in bar 1 at 3 from node 1\n"),
            std::string::npos);
}

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

const std::string Floor = ReadBytes(Examples + "/floor-cases.txt");

TEST(LoadCaseExports, JsonHoldsEveryCaseAndCombinationToTheBit) {
  ModelStore store;
  RunModel(store, Floor);
  const Json json = Json::parse(JsonText(store, "floor-cases.txt"));
  EXPECT_EQ(json["units"], (Json{{"force", "kN"}, {"length", "m"}}));
  ASSERT_EQ(json["cases"].size(), 2u);
  ASSERT_EQ(json["combinations"].size(), 2u);
  EXPECT_EQ(json["cases"][1]["case"], 2);
  EXPECT_EQ(json["cases"][1]["name"], "Acidental");
  // The top level is case 1's, shaped alike.
  for (const char* key : {"displacements", "end_forces", "reactions", "equilibrium"}) {
    EXPECT_EQ(json[key], json["cases"][0][key]) << key;
  }
  const Json& elu = json["combinations"][0];
  EXPECT_EQ(elu["combination"], 1);
  EXPECT_EQ(elu["name"], "ELU");
  EXPECT_EQ(elu["factors"], (Json::parse(R"([{"case": 1, "factor": 1.4}, {"case": 2, "factor": 1.4}])")));
  // Reals read back to the bits of the run; the combination is its cases'
  // sum in the order listed.
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const double w1 = json["cases"][0]["displacements"][n - 1]["translation_z"];
    const double w2 = json["cases"][1]["displacements"][n - 1]["translation_z"];
    const double w = elu["displacements"][n - 1]["translation_z"];
    EXPECT_EQ(Bits(w1), Bits(store.CaseResults[1].Displacements[3 * n]));
    EXPECT_EQ(Bits(w), Bits(1.4 * w1 + 1.4 * w2)) << "node " << n;
  }
  // Four columns: the reactions along Z add up to the load. Case 2's load is
  // 4·6 + 4·5 + 15 = 59.
  double sum = 0;
  for (const Json& r : json["cases"][1]["reactions"]) {
    EXPECT_TRUE(r["moment_x"].is_null());
    sum += r["force_z"].get<double>();
  }
  EXPECT_NEAR(sum, 59, 1e-9);
  // Without the extension nothing is added.
  ModelStore plain;
  RunModel(plain, Beam);
  const Json beam = Json::parse(JsonText(plain, "example.txt"));
  for (const char* key : {"units", "cases", "combinations"}) EXPECT_FALSE(beam.contains(key)) << key;
}

TEST(LoadCaseExports, CsvSummaryAndDrawingOfEachCaseAndCombination) {
  ModelStore store;
  RunModel(store, Floor);
  const std::vector<NamedText> csv = CsvTexts(store);
  // Then along-bars.csv and envelope.csv, read back elsewhere.
  ASSERT_EQ(csv.size(), 5u);
  // 9 nodes, 12 bars and 4 columns for each of 2 cases and 2 combinations.
  const std::size_t rows[3] = {9, 24, 4};
  const char* const headers[3] = {"case,node,", "case,bar,end,", "case,node,"};
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(csv[static_cast<std::size_t>(f)].name);
    std::istringstream in(csv[static_cast<std::size_t>(f)].text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind(headers[f], 0), 0u) << line;
    std::vector<std::string> labels;
    while (std::getline(in, line)) labels.push_back(line.substr(0, line.find(',')));
    ASSERT_EQ(labels.size(), 4 * rows[f]);
    EXPECT_EQ(labels[0], "1");
    EXPECT_EQ(labels[rows[f]], "2");
    EXPECT_EQ(labels[2 * rows[f]], "C1");
    EXPECT_EQ(labels.back(), "C2");
  }

  const std::string summary = SummaryText(store, "floor-cases.txt");
  for (const char* line : {"\n2 load cases, 2 combinations; units kN, m\n", "\nload case 1: Permanente\n",
                           "\nload case 2: Acidental\n", "\ncombination 1: ELU\n", "\ncombination 2: ELS\n",
                           "\n  largest reaction along Z: "}) {
    EXPECT_NE(summary.find(line), std::string::npos) << line;
  }

  // The drawing of case 2 shows its two uniform loads on four bars and the
  // point load; the combination's, the loads of both cases, those on one
  // bar as their sum.
  const struct {
    ResultChoice choice;
    const char* title;
    int distributed;
    const char* point;
  } drawings[] = {
      {{ResultChoice::Kind::Case, 2}, "Caso de carga 2: Acidental", 4, "for\xC3\xA7" "a P = -15 em x = 1.5"},
      {{ResultChoice::Kind::Combination, 1}, "Combina\xC3\xA7\xC3\xA3o 1: ELU", 12, "for\xC3\xA7" "a P = -21 em x = 1.5"},
  };
  for (const auto& d : drawings) {
    SCOPED_TRACE(d.title);
    const std::string svg = SvgText(store, "floor-cases.txt", d.choice);
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(svg.data(), svg.size()), tinyxml2::XML_SUCCESS);
    EXPECT_NE(svg.find(std::string(">") + d.title + "</text>"), std::string::npos);
    int distributed = 0;
    for (std::string::size_type at = svg.find("class=\"bar-load\""); at != std::string::npos;
         at = svg.find("class=\"bar-load\"", at + 1)) {
      ++distributed;
    }
    EXPECT_EQ(distributed, d.distributed);
    EXPECT_NE(svg.find(d.point), std::string::npos);
  }
}

}  // namespace
}  // namespace lorvana
