// The drawings as a reader sees them: every load labelled, in the report's
// language and units, and a page cut to what it shows, its text within it.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "app/RunAnalysis.h"
#include "export/AlongBarsExport.h"
#include "export/Export.h"
#include "export/SvgPanel.h"
#include "tests/TestFiles.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::ReadBytes;
using test::TempFolder;

const std::string Examples = LORVANA_EXAMPLES;

void RunModel(ModelStore& store, const std::string& model) {
  TempFolder folder;
  RunAnalysis(store, folder.Write("model.txt", model), folder.PathOf("report.txt"));
  ComputeReactions(store);
}

tinyxml2::XMLDocument& Parsed(tinyxml2::XMLDocument& document, const std::string& svg) {
  EXPECT_EQ(document.Parse(svg.data(), svg.size()), tinyxml2::XML_SUCCESS);
  return document;
}

// The words of every <text> and <title>.
std::vector<std::string> Texts(const tinyxml2::XMLElement* e) {
  std::vector<std::string> texts;
  for (; e; e = e->NextSiblingElement()) {
    const std::string name = e->Name();
    if ((name == "text" || name == "title") && e->GetText()) texts.push_back(e->GetText());
    const std::vector<std::string> inner = Texts(e->FirstChildElement());
    texts.insert(texts.end(), inner.begin(), inner.end());
  }
  return texts;
}

// Whether `text` is one of the drawing's texts, or a paragraph broken over
// several of them.
bool HasText(const std::string& svg, const std::string& text) {
  tinyxml2::XMLDocument document;
  std::string all = " ";
  for (const std::string& line : Texts(Parsed(document, svg).RootElement())) all += line + " ";
  return all.find(" " + text + " ") != std::string::npos;
}

TEST(Drawings, EveryLoadIsLabelledAsItActs) {
  // Bar 1: q = -6.5 over the whole bar and -4 from 1 to 3, together -10.5
  // in the middle; bar 2: two forces at 2 and a linear load. The
  // combination takes 1.4 times each.
  ModelStore store;
  RunModel(store, ReadBytes(Examples + "/example.txt") +
                      "*LORVANA 1\nUNITS kN m\nCASE 1 \"Permanente\"\n"
                      "BAR 1 UNIFORM -6.5\nBAR 1 UNIFORM -4 FROM 1 TO 3\n"
                      "BAR 2 POINT -5 AT 2\nBAR 2 POINT -3 AT 2\nBAR 2 LINEAR -1 -3\nCOMBO 1 \"ELU\" 1.4*1\n");
  const struct {
    ResultChoice choice;
    std::vector<std::string> labels;
  } drawings[] = {
      {{ResultChoice::Kind::Case, 1}, {"q at\xC3\xA9 -10.5 (2 cargas)", "-8 (2 cargas)", "q -1\xE2\x80\xA6-3"}},
      {{ResultChoice::Kind::Combination, 1}, {"q at\xC3\xA9 -14.7 (2 cargas)", "-11.2 (2 cargas)", "q -1.4\xE2\x80\xA6-4.2"}},
  };
  for (const auto& d : drawings) {
    const std::string svg = SvgText(store, "modelo.txt", d.choice);
    for (const std::string& label : d.labels) EXPECT_TRUE(HasText(svg, label)) << label;
  }
  // The largest moment inside a bar is labelled on that bar alone; the
  // floor's largest, 111.5 at node 2, once.
  ModelStore floor;
  RunModel(floor, ReadBytes(Examples + "/floor-cases.txt"));
  const std::string plan = SvgText(floor, "modelo.txt", {ResultChoice::Kind::Combination, 1});
  std::size_t count = 0;
  for (std::size_t at = plan.find(">111.5<"); at != std::string::npos; at = plan.find(">111.5<", at + 1)) ++count;
  EXPECT_EQ(count, 1u);
  // The tooltip of a sum names each load.
  EXPECT_NE(SvgText(store, "modelo.txt", {}).find(
                "Barra 1: carga uniformemente distribu\xC3\xAD" "da q = -6.5 em toda a barra; carga uniformemente "
                "distribu\xC3\xAD" "da q = -4 de x = 1 a x = 3"),
            std::string::npos);
}

TEST(Drawings, SpeakTheReportsLanguageAndUnits) {
  ModelStore floor, slab;
  RunModel(floor, ReadBytes(Examples + "/floor-cases.txt"));
  RunModel(slab, ReadBytes(Examples + "/floor-slab.txt"));
  const ResultChoice combination{ResultChoice::Kind::Combination, 1};
  const struct {
    const char* what;
    std::string svg;
    std::vector<std::string> units;
  } drawings[] = {
      {"plan", SvgText(floor, "modelo.txt", combination),
       {"Unidades: for\xC3\xA7" "a kN, comprimento m", "Maior momento fletor (kN\xC2\xB7m), positivo com tra\xC3\xA7\xC3\xA3o "
                                                       "embaixo:", "0.5 m"}},
      {"envelope", EnvelopeSvgText(floor, "modelo.txt"), {"Envolt\xC3\xB3ria dos momentos fletores (kN\xC2\xB7m)"}},
      {"deflection", DeflectionSvgText(floor, "modelo.txt", combination), {"Maior flecha (m):"}},
      {"slab", SvgText(slab, "modelo.txt"), {"Combina\xC3\xA7\xC3\xA3o 1: ELU \xE2\x80\x94 mx (kN\xC2\xB7m/m)"}},
  };
  // Words of the English the drawings spoke before.
  const std::set<std::string> english = {"largest", "node",   "nodes",      "bar",       "bars",       "load",
                                         "loads",   "case",   "combination", "force",    "moment",     "moments",
                                         "support", "supports", "supported", "fixed",    "sagging",    "hogging",
                                         "envelope", "deflection", "deflected", "displacement", "along", "residual",
                                         "edges",   "beams",  "columns",     "the",      "from",       "times"};
  for (const auto& d : drawings) {
    SCOPED_TRACE(d.what);
    tinyxml2::XMLDocument document;
    for (const std::string& text : Texts(Parsed(document, d.svg).RootElement())) {
      std::string word;
      for (char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
          word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          continue;
        }
        EXPECT_EQ(english.count(word), 0u) << word << " in \"" << text << "\"";
        word.clear();
      }
    }
    for (const std::string& unit : d.units) EXPECT_TRUE(HasText(d.svg, unit)) << unit;
  }
}

// ------------------------------------------------ the page

struct Box {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  void Add(double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  double Area() const { return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0; }
};

double Number(const tinyxml2::XMLElement* e, const char* name) { return e->DoubleAttribute(name, 0); }

void Translated(const tinyxml2::XMLElement* e, double& x, double& y) {
  const char* transform = e->Attribute("transform");
  double dx = 0, dy = 0;
  if (transform && std::sscanf(transform, "translate(%lf,%lf)", &dx, &dy) == 2) x += dx, y += dy;
}

// Adds to `box` what element `e` draws, in page coordinates, with what
// its children draw: the shapes, and each text as wide as the drawings
// estimate it.
void Drawn(const tinyxml2::XMLElement* e, double x, double y, Box& box) {
  const std::string name = e->Name();
  if (name == "title" || name == "defs" || name == "style") return;
  // The page's background and the rule between drawing and text.
  if (name == "rect" && e->Attribute("width", "100%")) return;
  if (name == "line" && e->Attribute("stroke", "#ccc")) return;
  Translated(e, x, y);
  if (name == "line") {
    box.Add(x + Number(e, "x1"), y + Number(e, "y1"));
    box.Add(x + Number(e, "x2"), y + Number(e, "y2"));
  } else if (name == "circle") {
    const double r = Number(e, "r");
    box.Add(x + Number(e, "cx") - r, y + Number(e, "cy") - r);
    box.Add(x + Number(e, "cx") + r, y + Number(e, "cy") + r);
  } else if (name == "rect") {
    box.Add(x + Number(e, "x"), y + Number(e, "y"));
    box.Add(x + Number(e, "x") + Number(e, "width"), y + Number(e, "y") + Number(e, "height"));
  } else if (name == "polygon" || name == "polyline") {
    double px, py;
    int used = 0;
    for (const char* p = e->Attribute("points"); p && std::sscanf(p, " %lf,%lf%n", &px, &py, &used) == 2; p += used) {
      box.Add(x + px, y + py);
    }
  } else if (name == "text" && e->GetText()) {
    const double size = e->DoubleAttribute("font-size", 12);
    const double width = TextWidth(e->GetText(), size, e->Attribute("font-weight", "bold"));
    // The labels on a drawing are centred by its style.
    const char* anchor = e->Attribute("text-anchor");
    const bool centred = (anchor && std::string(anchor) == "middle") ||
                         (e->Parent()->ToElement() && e->Parent()->ToElement()->Attribute("id", "labels"));
    const double left = x + Number(e, "x") - (centred ? width / 2 : 0);
    box.Add(left, y + Number(e, "y") - size);
    box.Add(left + width, y + Number(e, "y"));
  }
  for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) Drawn(c, x, y, box);
}

// The boxes of what a page shows: each group of the drawing (its bars,
// its labels, its scale...) as one, and each line of text or row of
// symbols beside it as one. Each lies within the page.
void Boxes(const tinyxml2::XMLElement* e, double x, double y, std::vector<Box>& boxes) {
  for (; e; e = e->NextSiblingElement()) {
    double gx = x, gy = y;
    Translated(e, gx, gy);
    const char* id = e->Attribute("id");
    const bool panel = id && std::string(id) == "panel";
    if ((id && std::string(id) == "drawing") || panel || (e->Attribute("transform") && std::string(e->Name()) == "g" &&
                                                          e->Parent() && e->Parent()->ToElement() &&
                                                          e->Parent()->ToElement()->Attribute("id", "panel"))) {
      Boxes(e->FirstChildElement(), gx, gy, boxes);
      continue;
    }
    Box box;
    Drawn(e, x, y, box);
    if (box.Area() > 0 || box.x1 >= box.x0) boxes.push_back(box);
  }
}

// The largest rectangle of the page that nothing is drawn in, as a share of
// the page.
double LargestEmpty(const std::string& svg) {
  tinyxml2::XMLDocument document;
  const tinyxml2::XMLElement* root = Parsed(document, svg).RootElement();
  const double width = Number(root, "width"), height = Number(root, "height");
  std::vector<Box> boxes;
  Boxes(root->FirstChildElement(), 0, 0, boxes);
  constexpr double Cell = 4;
  const int columns = static_cast<int>(std::ceil(width / Cell)), rows = static_cast<int>(std::ceil(height / Cell));
  std::vector<std::vector<bool>> used(static_cast<std::size_t>(rows), std::vector<bool>(static_cast<std::size_t>(columns)));
  for (const Box& b : boxes) {
    EXPECT_GE(b.x0, -1);
    EXPECT_LE(b.x1, width + 1) << "past the page's right edge";
    EXPECT_LE(b.y1, height + 1) << "below the page";
    for (int r = std::max(0, static_cast<int>(b.y0 / Cell)); r < std::min(rows, static_cast<int>(b.y1 / Cell) + 1); ++r) {
      for (int c = std::max(0, static_cast<int>(b.x0 / Cell)); c < std::min(columns, static_cast<int>(b.x1 / Cell) + 1);
           ++c) {
        used[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true;
      }
    }
  }
  // Row by row, the empty cells above each cell make a histogram; its
  // largest rectangle is found with a stack.
  std::vector<int> above(static_cast<std::size_t>(columns) + 1, 0);
  double largest = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      above[static_cast<std::size_t>(c)] = used[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]
                                               ? 0
                                               : above[static_cast<std::size_t>(c)] + 1;
    }
    std::vector<int> stack;
    for (int c = 0; c <= columns; ++c) {
      while (!stack.empty() && above[static_cast<std::size_t>(stack.back())] >= above[static_cast<std::size_t>(c)]) {
        const int h = above[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? -1 : stack.back();
        largest = std::max(largest, static_cast<double>(h) * (c - left - 1));
      }
      stack.push_back(c);
    }
  }
  return largest * Cell * Cell / (width * height);
}

TEST(Drawings, ThePageIsCutToWhatItShows) {
  // A beam along X, a floor, a floor of one row of panels and a tall narrow
  // grid: the text goes under the drawing or beside it, whichever leaves
  // less of the page empty, and no line of it runs off the page.
  ModelStore beam, floor, strip, tall;
  RunModel(beam, ReadBytes(Examples + "/example.txt"));
  RunModel(floor, ReadBytes(Examples + "/floor-cases.txt"));
  RunModel(strip, test::ModelText(test::FloorGrid(8, 2)) + "*LORVANA 1\nCOMBO 1 \"ELU\" 1.4*1\n");
  RunModel(tall, test::ModelText(test::FloorGrid(1, 6)));
  const ResultChoice combination{ResultChoice::Kind::Combination, 1};
  const struct {
    const char* what;
    std::string svg;
  } drawings[] = {
      {"beam", SvgText(beam, "example.txt")},
      {"floor", SvgText(floor, "floor-cases.txt", combination)},
      {"strip", SvgText(strip, "strip.txt")},
      {"tall", SvgText(tall, "tall.txt")},
      {"envelope", EnvelopeSvgText(floor, "floor-cases.txt")},
      {"strip's envelope", EnvelopeSvgText(strip, "strip.txt")},
      {"deflection", DeflectionSvgText(floor, "floor-cases.txt", combination)},
      {"strip's deflection", DeflectionSvgText(strip, "strip.txt", combination)},
  };
  for (const auto& d : drawings) {
    SCOPED_TRACE(d.what);
    EXPECT_LT(LargestEmpty(d.svg), 0.15);
  }
}

}  // namespace
}  // namespace lorvana
