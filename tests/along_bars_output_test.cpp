// The results along the bars and the envelope in the report and the
// exports: JSON and CSV read back to the bits of the store, the report's
// station lines and extremes, the summary.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <sys/wait.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "app/RunAnalysis.h"
#include "export/AlongBarsExport.h"
#include "export/Export.h"
#include "export/SvgText.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::ReadBytes;
using test::TempFolder;
using Json = nlohmann::json;

// Read once, when the test program starts, from the examples folder set at build time. The tests
// below take it to have two load cases and at least two combinations.
const std::string Floor = ReadBytes(std::string(LORVANA_EXAMPLES) + "/floor-cases.txt");

// The report lives in a scratch folder that is removed on return, so only its text and the results
// left in `store` outlive the call. A store passed in twice is run again over its earlier
// contents.
std::string RunModel(ModelStore& store, const std::string& model, StationLines lines = StationLines::BySize) {
  TempFolder folder;
  RunAnalysis(store, folder.Write("model.txt", model), folder.PathOf("report.txt"), lines);
  ComputeReactions(store);
  return ReadBytes(folder.PathOf("report.txt"));
}

// Exact bit patterns, so an export that rounds a value fails even where the difference is within
// any tolerance.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }
uint64_t Bits(const Json& v) { return std::bit_cast<uint64_t>(v.get<double>()); }
// strtod gives 0 for a cell that holds no number, which fails against any nonzero value.
uint64_t Bits(const std::string& cell) { return std::bit_cast<uint64_t>(std::strtod(cell.c_str(), nullptr)); }

// A plain split on newlines and commas, with no quoting. getline drops the empty cell after a
// trailing comma, and an empty line gives an empty row.
std::vector<std::vector<std::string>> Rows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    std::string cell;
    while (std::getline(cellsIn, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Every case, then every combination, as the exports list them.
std::vector<const LoadCaseResults*> AllResults(const ModelStore& store) {
  // Pointers into the store, valid only while its result arrays are not rebuilt. The store counts
  // from 1, the vector from 0.
  std::vector<const LoadCaseResults*> all;
  for (int64_t c = 1; c <= store.CaseResults.Size(); ++c) all.push_back(&store.CaseResults[c]);
  for (int64_t c = 1; c <= store.CombinationResults.Size(); ++c) all.push_back(&store.CombinationResults[c]);
  return all;
}

TEST(AlongBarsExports, JsonReadsBackToTheBits) {
  ModelStore store;
  RunModel(store, Floor);
  const Json json = Json::parse(JsonText(store, "floor-cases.txt"));
  std::vector<const Json*> sets;
  for (const Json& c : json["cases"]) sets.push_back(&c);
  for (const Json& c : json["combinations"]) sets.push_back(&c);
  const std::vector<const LoadCaseResults*> all = AllResults(store);
  ASSERT_EQ(sets.size(), all.size());
  for (std::size_t r = 0; r < all.size(); ++r) {
    const Json& bars = (*sets[r])["along_bars"];
    // JSON arrays count from 0 and the store's bars from 1, hence b − 1 below.
    ASSERT_EQ(bars.size(), static_cast<std::size_t>(store.BarCount));
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      const Json& bar = bars[static_cast<std::size_t>(b - 1)];
      const BarResultsAlong& along = all[r]->AlongBars[b];
      EXPECT_EQ(bar["bar"], b);
      ASSERT_EQ(bar["stations"].size(), along.Stations.size());
      for (std::size_t i = 0; i < along.Stations.size(); ++i) {
        const Json& s = bar["stations"][i];
        const BarStation& t = along.Stations[i];
        EXPECT_EQ(Bits(s["x"]), Bits(t.X));
        EXPECT_EQ(Bits(s["torsion"]), Bits(t.Torsion));
        EXPECT_EQ(Bits(s["moment"]), Bits(t.Moment));
        EXPECT_EQ(Bits(s["shear"]), Bits(t.Shear));
        EXPECT_EQ(Bits(s["deflection"]), Bits(t.Deflection));
        EXPECT_EQ(s["kind"], StationKindName(t.Kind));
      }
      EXPECT_EQ(Bits(bar["extremes"]["max_moment"]["value"]), Bits(along.Extremes.MaxMoment.Value));
      EXPECT_EQ(Bits(bar["extremes"]["deflection"]["x"]), Bits(along.Extremes.Deflection.X));
    }
  }

  const Json& envelope = json["envelope"];
  // The floor has combinations, so the envelope is taken over them and not over the cases.
  EXPECT_EQ(envelope["over"], "combinations");
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const Json& stations = envelope["bars"][static_cast<std::size_t>(b - 1)]["stations"];
    ASSERT_EQ(stations.size(), store.Envelope.Bars[b].size());
    for (std::size_t i = 0; i < stations.size(); ++i) {
      const EnvelopeStation& e = store.Envelope.Bars[b][i];
      EXPECT_EQ(Bits(stations[i]["max_moment"]["value"]), Bits(e.MaxMoment.At.Moment));
      EXPECT_EQ(stations[i]["max_moment"]["from"], e.MaxMoment.Source);
      EXPECT_EQ(Bits(stations[i]["min_shear"]["moment"]), Bits(e.MinShear.At.Moment));
    }
  }
  // The floor stands on four corner columns held along Z only.
  ASSERT_EQ(envelope["supports"].size(), 4u);
  const Json& corner = envelope["supports"][0];
  EXPECT_EQ(corner["node"], 1);
  // Unheld degrees of freedom are null in the JSON. Max[3] is the reaction along Z, the one
  // freedom these corners hold.
  EXPECT_TRUE(corner["max"]["moment_x"].is_null());
  EXPECT_EQ(Bits(corner["max"]["force_z"]["value"]), Bits(store.Envelope.Reactions[1].Max[3].Value));
  EXPECT_EQ(envelope["nodes"].size(), static_cast<std::size_t>(store.NodeCount));
}

TEST(AlongBarsExports, CsvReadsBackToTheBits) {
  ModelStore store;
  RunModel(store, Floor);
  const std::vector<NamedText> files = CsvTexts(store);
  // The along-bars and envelope files are the fourth and fifth of the five CSV texts.
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[3].name, "along-bars.csv");
  EXPECT_EQ(files[4].name, "envelope.csv");

  const auto along = Rows(files[3].text);
  ASSERT_FALSE(along.empty());
  EXPECT_EQ(along[0], (std::vector<std::string>{"case", "bar", "station", "x", "kind", "torsion", "moment", "shear",
                                                 "deflection"}));
  std::size_t row = 1;
  const std::vector<const LoadCaseResults*> all = AllResults(store);
  for (std::size_t r = 0; r < all.size(); ++r) {
    // The first two results are the floor's two cases, labelled 1 and 2; the rest are
    // combinations, C1 from r = 2, C2 from r = 3, and so on.
    std::string label = r < 2 ? "" : "C";
    label += std::to_string(r < 2 ? r + 1 : r - 1);
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      const std::vector<BarStation>& stations = all[r]->AlongBars[b].Stations;
      for (std::size_t i = 0; i < stations.size(); ++i, ++row) {
        // row advances with every station, so this catches a file shorter than the store; the
        // check after the loops catches a longer one.
        ASSERT_LT(row, along.size());
        const std::vector<std::string>& cells = along[row];
        ASSERT_EQ(cells.size(), 9u);
        EXPECT_EQ(cells[0], label);
        EXPECT_EQ(cells[1], std::to_string(b));
        EXPECT_EQ(cells[2], std::to_string(i + 1));
        EXPECT_EQ(Bits(cells[3]), Bits(stations[i].X));
        EXPECT_EQ(cells[4], StationKindName(stations[i].Kind));
        EXPECT_EQ(Bits(cells[6]), Bits(stations[i].Moment));
        EXPECT_EQ(Bits(cells[8]), Bits(stations[i].Deflection));
      }
    }
  }
  EXPECT_EQ(row, along.size());

  const auto envelope = Rows(files[4].text);
  std::size_t count = 0;
  for (int32_t b = 1; b <= store.BarCount; ++b) count += store.Envelope.Bars[b].size();
  // One header row, then one row per envelope station of every bar.
  ASSERT_EQ(envelope.size(), count + 1);
  const EnvelopeStation& first = store.Envelope.Bars[1][0];
  // Sixteen columns; the value and source of the largest moment are the fifth and sixth, the least
  // torsion the fifteenth.
  ASSERT_EQ(envelope[1].size(), 16u);
  EXPECT_EQ(Bits(envelope[1][4]), Bits(first.MaxMoment.At.Moment));
  EXPECT_EQ(envelope[1][5], std::to_string(first.MaxMoment.Source));
  EXPECT_EQ(Bits(envelope[1][14]), Bits(first.MinTorsion.At.Torsion));
}

TEST(AlongBarsReport, StationsOrExtremesAlone) {
  // A floor of 10 × 10 panels has 220 bars: past 200 the report gives one
  // line of extremes per bar, unless every station is asked for.
  test::Model grid = test::FloorGrid(10, 10);
  ASSERT_GT(grid.bars.size(), 200u);
  const std::string model = test::ModelText(grid) + "*LORVANA 1\nBAR ALL UNIFORM -2\nCOMBO 1 1.4*1\n";
  struct Case {
    StationLines lines;
    bool everyStation;
  } cases[] = {{StationLines::BySize, false}, {StationLines::Every, true}, {StationLines::ExtremesOnly, false}};
  for (const Case& c : cases) {
    ModelStore store;
    const std::string report = RunModel(store, model, c.lines);
    // The first text must appear exactly when every station is printed, the second exactly when it
    // is not.
    EXPECT_EQ(report.find("Barra 1 (n\xF3s") != std::string::npos, c.everyStation);
    EXPECT_EQ(report.find("Somente os extremos") != std::string::npos, !c.everyStation);
  }
  // A small model gives every station by default, and the extremes alone
  // when asked.
  ModelStore store;
  // One store serves both runs; each run fills it anew from the same floor text.
  EXPECT_NE(RunModel(store, Floor).find("Barra 12 (n\xF3s"), std::string::npos);
  EXPECT_EQ(RunModel(store, Floor, StationLines::ExtremesOnly).find("Barra 12 (n\xF3s"), std::string::npos);
}

TEST(AlongBarsSummary, GivesTheGoverningValuesOfEachCombination) {
  ModelStore store;
  RunModel(store, Floor);
  const std::string summary = SummaryText(store, "floor-cases.txt");
  // The largest deflection of the ultimate combination: that of its bars'.
  double largest = 0;
  int32_t bar = 0;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const double w = store.CombinationResults[1].AlongBars[b].Extremes.Deflection.Value;
    // Compared by absolute value, with the sign kept. Strict > keeps the lowest-numbered bar on a
    // tie, and bar == 0 takes bar 1 as the first candidate.
    if (bar == 0 || std::fabs(w) > std::fabs(largest)) largest = w, bar = b;
  }
  const std::size_t elu = summary.find("combination 1: ELU");
  ASSERT_NE(elu, std::string::npos);
  const std::size_t line = summary.find("along the bars, largest deflection: ", elu);
  ASSERT_NE(line, std::string::npos);
  // The whole line up to its newline, so any extra text after the position fails the test.
  EXPECT_EQ(summary.substr(line, summary.find('\n', line) - line),
            "along the bars, largest deflection: " + Short(largest) + " in bar " + std::to_string(bar) + " at x = " +
                Short(store.CombinationResults[1].AlongBars[bar].Extremes.Deflection.X));
}

TEST(AlongBarsSummary, LargestMomentTakesBothSidesOfACoupleAtAnEnd) {
  // A simply supported span of 10 along X with a couple of 7 at one end:
  // the moment runs straight from 0 at the other end to ∓7 on the couple's
  // inner side, and the couple takes it back to 0 at the support. The
  // largest moment is that inner side, at the end of the bar.
  const std::string span =
      "1\n2.0E7 0.001 8.0E6 0.002\n2 1\n0 0\n10 0\n1 2 1\n0 0 0\n0 0 0\n0 1 0\n0 1 0\n*LORVANA 1\n";
  struct Case {
    const char* load;
    const char* largest;
    const char* drawn;  // as the drawing's title block says it
  } cases[] = {{"BAR 1 MOMENT 7 AT 10\n", "-7 in bar 1 at 10 from node 1", "-7 na barra 1 a 10 do n\xC3\xB3 1"},
               {"BAR 1 MOMENT 7 AT 0\n", "7 in bar 1 at 0 from node 1", "7 na barra 1 a 0 do n\xC3\xB3 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    ModelStore store;
    RunModel(store, span + c.load);
    // With the couple at 10 the inner side is the station before the jump; with it at 0 it is the
    // one after. Either way the summary gives the sign and the bar's end position.
    EXPECT_NE(SummaryText(store, "span.txt").find(std::string("largest bending moment (sagging positive): ") + c.largest +
                                                  "\n"),
              std::string::npos);
    EXPECT_NE(SvgText(store, "span.txt").find(c.drawn), std::string::npos);
  }
}

// Counts the elements named `name` in the group of id `group`.
int Count(const tinyxml2::XMLElement* root, const char* group, const char* name) {
  for (const tinyxml2::XMLElement* g = root->FirstChildElement("g"); g; g = g->NextSiblingElement("g")) {
    // Attribute with a value is non-null only when the id equals `group`. Other groups are
    // searched depth first and the first match wins.
    if (!g->Attribute("id", group)) {
      const int inside = Count(g, group, name);
      if (inside >= 0) return inside;
      continue;
    }
    int count = 0;
    // Only direct children of the group count, not elements nested deeper.
    for (const tinyxml2::XMLElement* e = g->FirstChildElement(name); e; e = e->NextSiblingElement(name)) ++count;
    return count;
  }
  // −1 means no group of that id, so a missing group never equals an expected count.
  return -1;
}

TEST(AlongBarsDrawings, EnvelopeAndDeflectedShape) {
  ModelStore store;
  RunModel(store, Floor);
  // The envelope: two diagrams per bar; the floor's bars are long enough
  // for each to carry its largest and least moment with its combination.
  const std::string envelope = EnvelopeSvgText(store, "floor-cases.txt");
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse(envelope.data(), envelope.size()), tinyxml2::XML_SUCCESS);
  EXPECT_EQ(Count(document.RootElement(), "envelope", "polygon"), 2 * store.BarCount);
  // Starting at 0 takes only sagging maxima; strict > keeps the first station on a tie, whose
  // source the label must name.
  double sagging = 0;
  int32_t from = 0;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    for (const EnvelopeStation& s : store.Envelope.Bars[b]) {
      if (s.MaxMoment.At.Moment > sagging) sagging = s.MaxMoment.At.Moment, from = s.MaxMoment.Source;
    }
  }
  std::string label = Short(sagging);
  // The label closes its text element right after the source in brackets, which keeps this from
  // matching some other number in the drawing.
  label += " (" + std::to_string(from) + ")</text>";
  EXPECT_NE(envelope.find(label), std::string::npos) << label;
  EXPECT_NE(envelope.find(svg_text::OverCombinations), std::string::npos);

  // The deflected shape of the ultimate combination: a line between each
  // two stations of every bar, the largest deflection marked.
  const std::string shape = DeflectionSvgText(store, "floor-cases.txt", {ResultChoice::Kind::Combination, 1});
  ASSERT_EQ(document.Parse(shape.data(), shape.size()), tinyxml2::XML_SUCCESS);
  int segments = 0;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    // Each bar contributes one line fewer than it has stations.
    segments += static_cast<int>(store.CombinationResults[1].AlongBars[b].Stations.size()) - 1;
  }
  EXPECT_EQ(Count(document.RootElement(), "deflection", "line"), segments);
  EXPECT_NE(shape.find("Combina\xC3\xA7\xC3\xA3o 1: ELU"), std::string::npos);

  // Without the extension there is nothing to envelope, and nothing fails,
  // also on the store of the floor's run, as the window keeps it: the floor
  // without its extension has the same bars.
  ModelStore& plain = store;
  // Only the text before the extension's marker is given, which leaves the plain model.
  RunModel(plain, Floor.substr(0, Floor.find("*LORVANA")));
  const std::string none = EnvelopeSvgText(plain, "floor.txt");
  ASSERT_EQ(document.Parse(none.data(), none.size()), tinyxml2::XML_SUCCESS);
  EXPECT_NE(none.find("Sem envolt\xC3\xB3ria:"), std::string::npos);
  const std::string straight = DeflectionSvgText(plain, "floor.txt", {});
  ASSERT_EQ(document.Parse(straight.data(), straight.size()), tinyxml2::XML_SUCCESS);
  // With no results chosen each bar is drawn as a single line.
  EXPECT_EQ(Count(document.RootElement(), "deflection", "line"), plain.BarCount);
}

TEST(AlongBarsCli, WritesTheDrawingsAndTheStationsAsAsked) {
  TempFolder folder;
  folder.Write("floor.txt", Floor);
  auto run = [&](const std::string& arguments) {
    // A shell runs the program in the scratch folder with its output sent to files there; the path
    // is set at build time.
    const std::string command = "cd '" + folder.Path() + "' && '" LORVANA_CLI "' " + arguments + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    // The exit status, or −1 when the shell ended without exiting normally.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(run("floor.txt report.txt --svg-envelope env.svg --svg-deflection shape.svg --combination 2"), 0);
  EXPECT_NE(ReadBytes(folder.PathOf("env.svg")).find("Envolt\xC3\xB3ria dos momentos fletores"), std::string::npos);
  EXPECT_NE(ReadBytes(folder.PathOf("shape.svg")).find("Combina\xC3\xA7\xC3\xA3o 2: ELS"), std::string::npos);
  EXPECT_EQ(run("floor.txt extremes.txt --stations extremes"), 0);
  EXPECT_NE(ReadBytes(folder.PathOf("extremes.txt")).find("Somente os extremos"), std::string::npos);
  // A missing or unknown stations value, a repeated option and an option without its file each
  // give exit status 2.
  for (const char* wrong : {"--stations", "--stations some", "--stations all --stations all", "--svg-envelope"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(run(std::string("floor.txt report.txt ") + wrong), 2);
  }
}

}  // namespace
}  // namespace lorvana
