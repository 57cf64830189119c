// The influence surfaces in the report and the exports, from stores filled
// by hand with the closed-form influence lines of a simply supported beam:
// the report's sections and the JSON and CSV against golden text, the JSON
// and CSV read back to the bits of the store, the summary, the drawing's
// elements, over cells and along bars.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "app/RunAnalysis.h"
#include "export/Export.h"
#include "export/InfluenceExport.h"
#include "export/SvgPanel.h"
#include "report/InfluenceReport.h"
#include "report/InfluenceText.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::ReadBytes;
using test::TempFolder;
using Json = nlohmann::json;

// Two bars of 2 along X, simply supported at both ends (held along Z and
// against torsion, restraint code 0), EI = 2e7 · 0.001; two divisions a bar.
const std::string Beam =
    "1\n2.0E7 0.001 8.0E6 0.002\n3 2\n0 0\n2 0\n4 0\n1 2 1\n2 3 1\n0 0 0\n0 0 0\n0 0 0\n0 1 0\n1 1 1\n0 1 0\n"
    "*LORVANA 1\nSTATIONS 2\n";
constexpr double L = 4, EI = 2.0e7 * 0.001;

// Writes the model text into a temporary folder and runs the whole analysis on it. It then
// computes the reactions, the same order the fuzz run keeps before it makes any export.
void Analyse(ModelStore& store, const std::string& model) {
  TempFolder folder;
  RunAnalysis(store, folder.Write("model.txt", model), folder.PathOf("report.txt"));
  ComputeReactions(store);
}

// The influence lines of the beam for a unit force down at x from node 1:
// the moment at midspan (sagging positive), the shear at x = 1 (dM/dx) and
// the deflection of node 2 (up positive), each from the statics of the
// simple span and the beam's deflection x(3L² − 4x²)/(48EI).
double MomentAtMidspan(double x) { return x <= 2 ? x * (L - 2) / L : 2 * (L - x) / L; }
// At x < 1 the force stands on node 1's side of the section, and the shear is -x/L. Past it the
// shear is (L - x)/L. At x = 1 the line jumps from -0.25 to 0.75, the two extremes AddBeamSurfaces
// gives surface 2.
double ShearAtOne(double x) { return x < 1 ? -x / L : (L - x) / L; }
// Node 2 is at midspan, so the line is symmetric, and a is the force's distance to the nearer
// support. At x = 2: a = 2, and -2 · (48 - 16) / (48 · 2e4) = -6.667e-05, the figure the summary
// test looks for.
double DeflectionOfNode2(double x) {
  const double a = x <= 2 ? x : L - x;
  return -a * (3 * L * L - 4 * a * a) / (48 * EI);
}

// A request for a quantity at distance `at` from the bar's start node. Component keeps its
// default.
InfluenceRequest Along(int32_t bar, AlongQuantity quantity, double at, const char* name = "") {
  InfluenceRequest r;
  r.Name = name, r.Kind = InfluenceKind::AlongBar, r.Target = bar, r.Quantity = quantity, r.At = at;
  return r;
}

// A request for a node, bar end or reaction, with Component choosing which of its values. At keeps
// its default.
InfluenceRequest Of(InfluenceKind kind, int32_t target, int32_t component, const char* name = "") {
  InfluenceRequest r;
  r.Name = name, r.Kind = kind, r.Target = target, r.Component = component;
  return r;
}

// An extreme placed at a node, with bar 0, x = 0 and the point taken from the node's coordinates.
// The fields go value, node, bar, x, then the point's X and Y; AddBeamSurfaces writes the shear's
// extremes by hand in this order.
InfluencePlace AtNode(const ModelStore& store, int32_t node, double value) {
  return {value, node, 0, 0, store.NodeX[node], store.NodeY[node]};
}

// Appends the request to the extension and a surface to store.Influence, both under the same
// number. The node ordinates come from `line` at each node's X. The ordinates along each bar are
// taken at x = 0, 1 and 2 from its start node, so only bars of length 2 along X get true values.
void AddSurface(ModelStore& store, const InfluenceRequest& request, const std::function<double(double)>& line,
                InfluencePlace max, InfluencePlace min) {
  // The number is taken from Influence's size and used for both tables, so the two must stay the
  // same length.
  const int32_t n = static_cast<int32_t>(store.Influence.Size()) + 1;
  store.Extension.Influences.Append(request);
  store.Extension.Influences[n].Number = n;
  store.Influence.Append({});
  InfluenceSurface& s = store.Influence[n];
  s.Number = n;
  s.Name = request.Name;
  s.AtNodes.Resize(store.NodeCount);
  for (int32_t node = 1; node <= store.NodeCount; ++node) s.AtNodes[node] = line(store.NodeX[node]);
  // One offset per bar from index 1, plus a closing one at BarCount + 1. Bar b's ordinates are
  // Along[First[b]] up to, but not including, Along[First[b + 1]].
  s.First.assign(static_cast<std::size_t>(store.BarCount) + 2, 0);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    s.First[static_cast<std::size_t>(b)] = static_cast<int64_t>(s.Along.size());
    const double start = store.NodeX[store.BarStartNode[b]];
    for (double x : {0.0, 1.0, 2.0}) {
      // The shear's own section: the force at it (from node 1's side), then just past it.
      if (request.Quantity == AlongQuantity::Shear && b == request.Target && x == request.At) {
        // For the shear at x = 1 of bar 1, this pushes -0.25 and then ShearAtOne(1) = 0.75 at the
        // same x. Bar 1 therefore holds four ordinates and bar 2 holds three.
        s.Along.push_back({x, -request.At / L});
      }
      s.Along.push_back({x, line(start + x)});
    }
  }
  // Closes the last bar's range, so bar BarCount's ordinates run to the end of Along.
  s.First[static_cast<std::size_t>(store.BarCount) + 1] = static_cast<int64_t>(s.Along.size());
  s.Max = max;
  s.Min = min;
}

// The beam with three surfaces.
void AddBeamSurfaces(ModelStore& store) {
  // The midspan moment peaks at 2 · 2 / 4 = 1 with the force at node 2, and it is 0 with the force
  // on support node 1.
  AddSurface(store, Along(1, AlongQuantity::Moment, 2, "M meio do vão"), MomentAtMidspan, AtNode(store, 2, 1), AtNode(store, 1, 0));
  // Both of the shear's extremes lie inside bar 1 at x = 1, point (1, 0), with node 0: the two
  // sides of the jump.
  AddSurface(store, Along(1, AlongQuantity::Shear, 1), ShearAtOne, {0.75, 0, 1, 1, 1, 0}, {-0.25, 0, 1, 1, 1, 0});
  AddSurface(store, Of(InfluenceKind::Displacement, 2, 3, "W"), DeflectionOfNode2, AtNode(store, 1, 0), AtNode(store, 2, DeflectionOfNode2(2)));
}

// Reads a golden file byte for byte from the test data's influence folder.
std::string Golden(const std::string& name) { return ReadBytes(std::string(LORVANA_TEST_DATA) + "/influence/" + name); }

// Values are compared by their bits, so a read-back must give back exactly the double stored. A
// cell that strtod cannot read gives 0.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }
uint64_t Bits(const Json& v) { return std::bit_cast<uint64_t>(v.get<double>()); }
uint64_t Bits(const std::string& cell) { return std::bit_cast<uint64_t>(std::strtod(cell.c_str(), nullptr)); }

// Splits the text into lines, and each line into cells. The separator added to each line keeps an
// empty last cell, which getline would drop otherwise; the seven-cell check counts on it.
std::vector<std::vector<std::string>> Rows(const std::string& csv, char separator = ',') {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream cellsIn(line + separator);
    std::string cell;
    while (std::getline(cellsIn, cell, separator)) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Each test starts from the analysed beam, carrying the three surfaces of AddBeamSurfaces.
class BeamSurfaces : public ::testing::Test {
 protected:
  void SetUp() override {
    Analyse(store, Beam);
    AddBeamSurfaces(store);
  }
  ModelStore store;
};

TEST_F(BeamSurfaces, ReportSectionsAsGoldenAfterTheEnvelope) {
  std::string sections;
  AppendInfluenceSections(sections, store, StationLines::BySize);
  EXPECT_EQ(sections, Golden("sections.txt"));
  // The whole report closes with them.
  TempFolder folder;
  WriteReport(store, folder.PathOf("report.txt"));
  const std::string report = ReadBytes(folder.PathOf("report.txt"));
  ASSERT_GE(report.size(), sections.size());
  EXPECT_EQ(report.substr(report.size() - sections.size()), sections);
  // The envelope's heading comes before the point where the sections begin.
  EXPECT_LT(report.find("Envolt\xF3ria dos deslocamentos nodais"), report.size() - sections.size());
}

// With ExtremesOnly, bars get no per-station lines and no heading of their own. Each bar gets one
// line with its largest and least values and their x.
TEST_F(BeamSurfaces, ReportOfManyBarsGivesEachBarsExtremesAlone) {
  std::string sections;
  AppendInfluenceSections(sections, store, StationLines::ExtremesOnly);
  EXPECT_NE(sections.find(report_text::ExtremesOnlyInfluenceNote), std::string::npos);
  EXPECT_EQ(sections.find(report_text::ForceAtMark), std::string::npos);
  EXPECT_EQ(sections.find("Barra 1 (n\xF3s"), std::string::npos);
  // The shear's bar 1: the largest 0.75 and the least -0.25, both at x = 1.
  EXPECT_NE(sections.find("\n1             0.7500         1.0000       -0.2500         1.0000\r\n"), std::string::npos)
      << sections;
  // The nodes are listed all the same.
  EXPECT_NE(sections.find(report_text::AtNodesHeading), std::string::npos);
}

TEST(InfluenceReport, NamesWhatEachSurfaceIsOf) {
  ModelStore store;
  Analyse(store, Beam);
  const struct {
    InfluenceRequest request;
    const char* text;
  } cases[] = {
      {Along(2, AlongQuantity::Torsion, 0.5),
       "momento tor\xE7or na barra 2 a x = 0.5000 do n\xF3 inicial"},
      {Of(InfluenceKind::BarEnd, 2, 2),
       "momento fletor de extremidade da barra 2 no n\xF3 inicial (2)"},
      {Of(InfluenceKind::BarEnd, 2, 6),
       "esfor\xE7o cortante de extremidade da barra 2 no n\xF3 final (3)"},
      {Of(InfluenceKind::Displacement, 2, 1), "rota\xE7\xE3o em torno de X do n\xF3 2"},
      {Of(InfluenceKind::Reaction, 3, 3),
       "rea\xE7\xE3o: for\xE7" "a ao longo de Z no n\xF3 3"},
  };
  // Bar 2 runs from node 2 to node 3. The bar-end component 2 falls at the start node and 6 at the
  // end node.
  for (const auto& c : cases) EXPECT_EQ(InfluenceResultText(store, c.request), c.text);
}

TEST_F(BeamSurfaces, JsonAsGoldenAndReadsBackToTheBits) {
  JsonWriter writer;
  WriteInfluenceJson(writer, store);
  // The writer's text ends without a newline, and the golden file ends with one.
  EXPECT_EQ(writer.Text() + "\n", Golden("influence.json"));

  const Json json = Json::parse(JsonText(store, "beam.txt"));
  const Json& surfaces = json["influence"];
  ASSERT_EQ(surfaces.size(), 3u);
  for (int32_t n = 1; n <= 3; ++n) {
    const InfluenceSurface& s = store.Influence[n];
    // The JSON arrays count from 0 and the store counts from 1, hence the n - 1 here and below.
    const Json& j = surfaces[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(j["surface"], n);
    for (int32_t node = 1; node <= store.NodeCount; ++node) {
      EXPECT_EQ(Bits(j["at_nodes"][static_cast<std::size_t>(node - 1)]), Bits(s.AtNodes[node]));
    }
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      const Json& bar = j["along_bars"][static_cast<std::size_t>(b - 1)];
      // Bar 1 of the shear surface must carry four x's, including the repeated x = 1.
      ASSERT_EQ(bar["x"].size(), s.OnBar(b).size());
      for (std::size_t i = 0; i < s.OnBar(b).size(); ++i) {
        EXPECT_EQ(Bits(bar["x"][i]), Bits(s.OnBar(b)[i].X));
        EXPECT_EQ(Bits(bar["value"][i]), Bits(s.OnBar(b)[i].Value));
      }
    }
    EXPECT_EQ(Bits(j["max"]["value"]), Bits(s.Max.Value));
    EXPECT_EQ(Bits(j["min"]["value"]), Bits(s.Min.Value));
  }
  EXPECT_EQ(surfaces[0]["name"], "M meio do vão");
  EXPECT_EQ(surfaces[2]["min"]["node"], 2);
  EXPECT_EQ(surfaces[1]["max"]["bar"], 1);
}

// The golden file holds the default style. Each locale style then changes the separator and the
// decimal mark, and must still read back to the same bits.
TEST_F(BeamSurfaces, CsvAsGoldenReadsBackToTheBitsInEitherStyle) {
  const NamedText csv = InfluenceCsv(store);
  EXPECT_EQ(csv.text, Golden("influence.csv"));
  for (const NamedCsvStyle& style : CsvLocales) {
    SCOPED_TRACE(style.name);
    const std::vector<NamedText> files = CsvTexts(store, style.style);
    ASSERT_EQ(files.back().name, "influence.csv");
    const auto rows = Rows(files.back().text, style.style.separator);
    // Row 0 is the heading. For each surface come one row per node, then one per ordinate along
    // each bar, in the store's order.
    std::size_t r = 1;
    auto value = [&](std::string cell) {
      // Turns the style's decimal mark into a point before strtod; where that mark is a comma,
      // "0,75" becomes "0.75".
      for (char& c : cell) c = c == style.style.decimal ? '.' : c;
      return Bits(cell);
    };
    for (int32_t n = 1; n <= 3; ++n) {
      const InfluenceSurface& s = store.Influence[n];
      for (int32_t node = 1; node <= store.NodeCount; ++node, ++r) {
        ASSERT_EQ(rows[r].size(), 7u);
        EXPECT_EQ(rows[r][1], "node");
        EXPECT_EQ(value(rows[r][6]), Bits(s.AtNodes[node]));
      }
      for (int32_t b = 1; b <= store.BarCount; ++b) {
        for (const InfluenceOrdinate& o : s.OnBar(b)) {
          EXPECT_EQ(rows[r][1], "bar");
          EXPECT_EQ(value(rows[r][3]), Bits(o.X));
          // Column 4 is the point's X, the bar's start plus x. For bar 2 at x = 1 that is 2 + 1 =
          // 3.
          EXPECT_EQ(value(rows[r][4]), Bits(store.NodeX[store.BarStartNode[b]] + o.X));
          EXPECT_EQ(value(rows[r++][6]), Bits(o.Value));
        }
      }
    }
    // Every row is accounted for, so influence.csv holds no rows past the three surfaces.
    EXPECT_EQ(r, rows.size());
  }
}

TEST_F(BeamSurfaces, SummaryNamesEachSurfacesExtremes) {
  const std::string summary = SummaryText(store, "beam.txt");
  // Only named surfaces show a quoted name. The values are short, as -6.667e-05 shows.
  for (const char* line : {
           "influence surface 1 \"M meio do vão\": greatest ordinate 1 at node 2 (point 2, 0), least 0 at node 1 "
           "(point 0, 0)\n",
           "influence surface 2: greatest ordinate 0.75 in bar 1 at x = 1 (point 1, 0), least -0.25 in bar 1 at x = 1 "
           "(point 1, 0)\n",
           "influence surface 3 \"W\": greatest ordinate 0 at node 1 (point 0, 0), least -6.667e-05 at node 2 (point "
           "2, 0)\n"}) {
    EXPECT_NE(summary.find(line), std::string::npos) << summary;
  }
}

// With no surfaces, the JSON gets no "influence" key, no influence.csv is made and the summary
// never mentions influence.
TEST(InfluenceExports, AbsentWithoutSurfaces) {
  ModelStore store;
  Analyse(store, Beam);
  EXPECT_FALSE(Json::parse(JsonText(store, "beam.txt")).contains("influence"));
  for (const NamedText& file : CsvTexts(store)) EXPECT_NE(file.name, "influence.csv");
  EXPECT_EQ(SummaryText(store, "beam.txt").find("influence"), std::string::npos);
}

// The drawing: its elements by their ids.
struct Drawing {
  tinyxml2::XMLDocument doc;
  explicit Drawing(const std::string& svg) { EXPECT_EQ(doc.Parse(svg.c_str()), tinyxml2::XML_SUCCESS); }
  // Searches the whole tree depth-first for the first element with this id. It returns nullptr
  // when none has it.
  const tinyxml2::XMLElement* Group(const char* id) const {
    std::vector<const tinyxml2::XMLElement*> open = {doc.RootElement()};
    while (!open.empty()) {
      const tinyxml2::XMLElement* e = open.back();
      open.pop_back();
      if (e->Attribute("id", id)) return e;
      for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) open.push_back(c);
    }
    return nullptr;
  }
  // The fill of each polygon that is a direct child of the group, in document order.
  static std::vector<std::string> Fills(const tinyxml2::XMLElement* group) {
    std::vector<std::string> fills;
    for (const tinyxml2::XMLElement* c = group->FirstChildElement("polygon"); c; c = c->NextSiblingElement("polygon")) {
      fills.push_back(c->Attribute("fill"));
    }
    return fills;
  }
  // The text of each direct text child, one line apiece. An empty element gives an empty line.
  static std::string Texts(const tinyxml2::XMLElement* group) {
    std::string text;
    for (const tinyxml2::XMLElement* c = group->FirstChildElement("text"); c; c = c->NextSiblingElement("text")) {
      text += std::string(c->GetText() ? c->GetText() : "") + "\n";
    }
    return text;
  }
};

bool Has(const std::vector<std::string>& fills, const std::string& fill) {
  return std::find(fills.begin(), fills.end(), fill) != fills.end();
}

TEST_F(BeamSurfaces, WithoutCellsTheLineIsDrawnAlongTheBars) {
  // The deck has no cells, so surface 2 is drawn as strips along the bars, with one polyline per
  // bar.
  const std::string svg = InfluenceSvgText(store, "beam.txt", 2);
  Drawing d(svg);
  ASSERT_TRUE(d.Group("strips") && d.Group("ordinates") && d.Group("labels"));
  EXPECT_EQ(d.Group("cells"), nullptr);
  const std::vector<std::string> fills = Drawing::Fills(d.Group("strips"));
  EXPECT_TRUE(Has(fills, "#d6604d") && Has(fills, "#4393c3"));  // the shear's both signs
  int lines = 0;
  for (auto* p = d.Group("ordinates")->FirstChildElement("polyline"); p; p = p->NextSiblingElement("polyline")) ++lines;
  EXPECT_EQ(lines, store.BarCount);
  const std::string labels = Drawing::Texts(d.Group("labels"));
  EXPECT_NE(labels.find("máx 0.75"), std::string::npos) << labels;
  EXPECT_NE(labels.find("mín -0.25"), std::string::npos) << labels;
  EXPECT_NE(svg.find("Linha de influência 2"), std::string::npos);
  EXPECT_NE(svg.find("Ordenada (força/força)"), std::string::npos);
}

// A square of side 2 and a triangle on its right: one cell of four corners
// and one of three, corners of the model's deck filled in by hand.
const std::string SquareAndTriangle =
    "1\n2.0E7 0.001 8.0E6 0.002\n5 6\n0 0\n2 0\n2 2\n0 2\n4 1\n1 2 1\n2 3 1\n3 4 1\n4 1 1\n2 5 1\n5 3 1\n"
    "0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n1 1 1\n0 0 0\n1 1 1\n*LORVANA 1\nUNITS kN m\nSTATIONS 1\n";

TEST(InfluenceDrawing, CellsColouredByTheirCornersOrdinates) {
  ModelStore store;
  Analyse(store, SquareAndTriangle);
  // The deck is set up by hand, without going through the analysis: built, with a square cell and
  // a triangle cell.
  store.Deck.Built = true;
  store.Deck.Cells.Append({{1, 2, 3, 4}, {1, 2, 3, 4}});
  store.Deck.Cells.Append({{2, 5, 3}, {2, 5, 3}});
  const double atNodes[] = {-1, 0.5, 2, 0, -0.5};
  // The line returns 0, so every ordinate along the bars is 0. Then the node ordinates are set by
  // hand: -1, 0.5, 2, 0, -0.5 for nodes 1 to 5. The extremes are 2 at node 3, point (2, 2), and -1
  // at node 1.
  AddSurface(store, Of(InfluenceKind::Reaction, 1, 3, "R1"), [](double) { return 0.0; }, {2, 3, 0, 0, 2, 2}, {-1, 1, 0, 0, 0, 0});
  InfluenceSurface& s = store.Influence[1];
  for (int32_t n = 1; n <= 5; ++n) s.AtNodes[n] = atNodes[n - 1];

  const std::string svg = InfluenceSvgText(store, "deck.txt", 1);
  Drawing d(svg);
  ASSERT_TRUE(d.Group("cells") && d.Group("labels") && d.Group("marks"));
  EXPECT_EQ(d.Group("strips"), nullptr);
  const std::vector<std::string> fills = Drawing::Fills(d.Group("cells"));
  // Pieces of both cells, m × m and m² of them, at most 16 a side.
  EXPECT_GT(fills.size(), 2u);
  // At most 16 pieces a side, so 2 cells give at most 2 · 16² = 512 pieces.
  EXPECT_LE(fills.size(), 2u * 256);
  // The ordinates run from -1 to 2 over a scale of ±2: the piece at corner
  // 3 takes the top band, and some piece near corner 1 a blue one.
  EXPECT_TRUE(Has(fills, BandColour(BandOf(2, 2, 12))));
  EXPECT_TRUE(Has(fills, BandColour(BandOf(-0.9, 2, 12))));
  // No corner goes below -1, so nothing should fall in the band at the scale's bottom, -2.
  EXPECT_FALSE(Has(fills, BandColour(BandOf(-2, 2, 12))));
  const std::string labels = Drawing::Texts(d.Group("labels"));
  EXPECT_NE(labels.find("máx 2"), std::string::npos) << labels;
  EXPECT_NE(labels.find("mín -1"), std::string::npos) << labels;
  EXPECT_NE(svg.find("Superfície de influência 1 &quot;R1&quot;"), std::string::npos);
  EXPECT_NE(svg.find("Ordenada (kN/kN)"), std::string::npos);
  // The scale is symmetric about the largest size among the ordinates, 2, so its ends are labelled
  // -2 and 2.
  EXPECT_NE(svg.find(">-2</text>"), std::string::npos);  // the scale's ends
  EXPECT_NE(svg.find(">2</text>"), std::string::npos);

  // A cell of five corners takes no load: grey, in one piece.
  store.Deck.Cells[1].Corners = {1, 2, 3, 4, 5};
  const std::vector<std::string> five = Drawing::Fills(Drawing(InfluenceSvgText(store, "deck.txt", 1)).Group("cells"));
  // Cell 1's pieces come first, so the first fill is the five-cornered cell in one grey piece. The
  // triangle's pieces that follow are all coloured.
  EXPECT_EQ(five.front(), "#d9d9d9");
  EXPECT_FALSE(Has({five.begin() + 1, five.end()}, "#d9d9d9"));
}

}  // namespace
}  // namespace lorvana
