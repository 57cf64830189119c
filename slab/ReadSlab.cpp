/*
 * Reads a slab description, a text whose first non-blank line is `*LORVANA SLAB 1`, into a
 * SlabDescription. ReadSlab reads the whole file, cut at a Ctrl-Z, and ReadSlabText splits it into
 * tokenized lines, checks the header and its version, then passes each later line to
 * SlabReader::Read until that returns false. After that, SlabReader::Finish checks the rules that
 * span statements and hands over the description. The reader's members record the line of each
 * statement that may appear only once, so later checks and messages can point back to it. Loads
 * always go to the load case appended last. IsSlabDescription looks at the first bytes of a plain
 * file to tell a slab description from a model file.
 */
#include "slab/ReadSlab.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "model/Errors.h"
#include "model/ExtensionRules.h"
#include "model/DeckStatements.h"
#include "model/ExtensionStatement.h"
#include "model/Files.h"
#include "model/Polygon.h"

namespace lorvana {

namespace {

// ReadWhole cuts the text at the first byte of this value, wherever it stands.
constexpr unsigned char CtrlZ = 26;

// `text` cut at its line feeds, from line 1.
std::vector<StatementLine> Lines(std::string_view text) {
  std::vector<StatementLine> lines;
  std::size_t start = 0;
  for (int64_t number = 1; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(Tokenize(number, text.substr(start, end - start)));
    // At the last line `end` is text.size(), so `start` passes the end and the loop stops.
    start = end + 1;
  }
  return lines;
}

// The whole file, up to a Ctrl-Z, which ends it as it ends a model file.
std::string ReadWhole(const std::string& name) {
  File file(name, File::Mode::Read);
  std::string text;
  // Reads in 64 KiB chunks until Read gives 0 bytes.
  char buffer[1 << 16];
  std::size_t got;
  while ((got = file.Read(buffer, sizeof buffer)) > 0) text.append(buffer, got);
  file.Close();
  // Anything after the first Ctrl-Z is dropped, not read.
  const std::size_t end = text.find(static_cast<char>(CtrlZ));
  if (end != std::string::npos) text.resize(end);
  return text;
}

// Equal points are along neither axis, so callers test for zero length first and then for a
// slanted segment.
bool AlongX(SlabPoint a, SlabPoint b) { return a.y == b.y && a.x != b.x; }
bool AlongY(SlabPoint a, SlabPoint b) { return a.x == b.x && a.y != b.y; }

class SlabReader {
 public:
  // Keeps references to `fileName` and `lines`, which must outlive the reader. Case 1 is created
  // with no name here, so loads before any CASE statement belong to it.
  SlabReader(const std::string& fileName, const std::vector<StatementLine>& lines) : fileName_(fileName), lines_(lines) {
    d_.FileName = fileName;
    NewCase(1, "");
  }

  // False after END.
  bool Read(const StatementLine& line) {
    // Each member reads its statement after the keyword.
    static constexpr Keyword<SlabReader> keywords[] = {
        {"UNITS", &SlabReader::Units},
        {"MATERIAL", &SlabReader::Material},
        {"THICKNESS", &SlabReader::Thickness},
        {"SPACING", &SlabReader::Spacing},
        {"OUTLINE", &SlabReader::Outline},
        {"OPENING", &SlabReader::Opening},
        {"EDGE", &SlabReader::Edge},
        {"WALL", &SlabReader::Wall},
        {"COLUMN", &SlabReader::Column},
        {"BEAM", &SlabReader::Beam},
        {"TORSION", &SlabReader::Torsion},
        {"CASE", &SlabReader::Case},
        {"SELFWEIGHT", &SlabReader::SelfWeight},
        {"AREA", &SlabReader::Area},
        {"LINE", &SlabReader::LineLoad},
        {"POINT", &SlabReader::PointLoad},
        {"COMBO", &SlabReader::Combo},
    };
    return ReadStatement(*this, fileName_, line, keywords);
  }

  // What can only be checked once every statement is read: the
  // statements every slab needs, and everything that must lie on the slab.
  SlabDescription Finish() {
    // A recorded line of 0 means the statement never appeared, since real lines count from 1.
    auto need = [&](int64_t line, const char* statement, const char* what) {
      if (line == 0) {
        throw EModelError(fileName_ + ": the description has no " + statement + " statement (" + what + ")");
      }
    };
    need(materialLine_, "MATERIAL", "the slab's modulus E and Poisson's ratio NU");
    need(thicknessLine_, "THICKNESS", "the slab's thickness");
    need(spacingLine_, "SPACING", "the largest distance between grid lines");
    need(outlineLine_, "OUTLINE", "the slab's outline");

    // Openings are checked before columns, walls, beams and loads, since OnSlab, which all of
    // those use, depends on the openings.
    for (std::size_t k = 0; k < d_.Openings.size(); ++k) CheckOpening(k);
    for (std::size_t k = 0; k < d_.Columns.size(); ++k) {
      const SlabColumn& c = d_.Columns[k];
      if (!OnSlab(c.at)) At(c.line).Refuse("COLUMN", "the column at " + PointText(c.at) + " stands outside the slab");
    }
    for (const SlabWall& w : d_.Walls) {
      if (!SegmentOnSlab(w.a, w.b)) {
        At(w.line).Refuse("WALL", "the wall from " + PointText(w.a) + " to " + PointText(w.b) +
                                      " runs outside the slab or across an opening");
      }
    }
    for (std::size_t k = 0; k < d_.Beams.size(); ++k) {
      const SlabBeam& b = d_.Beams[k];
      if (!SegmentOnSlab(b.a, b.b)) {
        At(b.line).Refuse("BEAM", "the beam from " + PointText(b.a) + " to " + PointText(b.b) +
                                      " runs outside the slab or across an opening");
      }
      // The depth includes the slab, so a depth equal to the thickness passes.
      if (b.depth < d_.Thickness) {
        At(b.line).Refuse("DEPTH", "a beam's depth (" + LengthText(b.depth) +
                                       ") counts the slab's thickness and cannot be less than it (" +
                                       LengthText(d_.Thickness) + ")");
      }
      // Each beam is compared only with earlier ones, so each pair is tested once and the message
      // names the earlier line.
      for (std::size_t j = 0; j < k; ++j) {
        if (Overlap(d_.Beams[j], b)) {
          At(b.line).Refuse("BEAM", "the beam overlaps the beam of line " + std::to_string(d_.Beams[j].line) +
                                        "; one line of bars carries one beam");
        }
      }
    }
    for (int32_t c = 1; c <= static_cast<int32_t>(d_.Cases.Size()); ++c) {
      for (const SlabLoad& load : d_.Cases[c].Loads) {
        // This is checked here and not when SELFWEIGHT is read, because the MATERIAL statement
        // with WEIGHT may come later in the file.
        if (load.kind == SlabLoadKind::SelfWeight && weightLine_ == 0) {
          At(load.line).Refuse("SELFWEIGHT", "the self-weight needs the unit weight: MATERIAL E e NU nu WEIGHT gamma");
        }
        if (load.kind == SlabLoadKind::Point && !OnSlab(load.a)) {
          At(load.line).Refuse("POINT", "the force at " + PointText(load.a) + " acts outside the slab");
        }
        if (load.kind == SlabLoadKind::Line && !SegmentOnSlab(load.a, load.b)) {
          At(load.line).Refuse("LINE", "the load from " + PointText(load.a) + " to " + PointText(load.b) +
                                           " runs outside the slab or across an opening");
        }
      }
    }
    for (int32_t n = 1; n <= static_cast<int32_t>(d_.Combinations.Size()); ++n) {
      for (const CombinationTerm& term : d_.Combinations[n].Terms) {
        // Case numbers run from 1 to Size(). comboLines_[n - 1] is combination n's line because
        // Combo appends to both in step.
        if (term.Case >= 1 && term.Case <= static_cast<int32_t>(d_.Cases.Size())) continue;
        At(comboLines_[static_cast<std::size_t>(n - 1)])
            .Refuse(std::to_string(term.Case), "combination " + std::to_string(n) + " takes case " +
                                                   std::to_string(term.Case) + ", but the description has " +
                                                   Counted(d_.Cases.Size(), "load case", "load cases"));
      }
    }
    // Moves the description out, so Finish is meant to be called once.
    return std::move(d_);
  }

 private:
  // Rebuilds a Statement for a recorded line so Refuse can point at it after the whole file has
  // been read.
  Statement At(int64_t line) const { return Statement(fileName_, lines_[static_cast<std::size_t>(line - 1)]); }

  double Positive(Statement& s, const std::string& expected) {
    // The token is taken before the number is read so a refusal points at the value. `!(value >
    // 0)` also refuses a NaN.
    const std::string token = s.Coming();
    const double value = s.Real(expected);
    if (!(value > 0)) s.Refuse(token, expected + " must be greater than 0");
    return value;
  }

  // A polygon whose edges run along X or Y and which does not cross
  // itself; `statement` names it in messages.
  void CheckRectilinear(Statement& s, const std::vector<SlabPoint>& p, const char* statement) {
    const std::size_t n = p.size();
    if (n < 4) s.Refuse(statement, "a polygon with edges along X and Y has at least 4 vertices; this one has " +
                                       std::to_string(n));
    for (std::size_t k = 0; k < n; ++k) {
      const SlabPoint a = p[k], b = p[(k + 1) % n];
      const std::string edge = "edge " + std::to_string(k + 1) + ", from " + PointText(a) + " to " + PointText(b);
      // A zero-length edge is refused before the slant test, which would otherwise call it
      // slanted.
      if (a.x == b.x && a.y == b.y) s.Refuse(statement, edge + ", has no length: a vertex is repeated");
      if (!AlongX(a, b) && !AlongY(a, b)) s.Refuse(statement, edge + ", is slanted; every edge runs along X or Y");
    }
    CheckSimple(s, p, statement);
  }

  // Only Outside the outline and Inside an opening count as off the slab, so points on either
  // boundary are on it.
  bool OnSlab(SlabPoint p) const {
    if (Locate(d_.Outline, p) == Where::Outside) return false;
    for (const auto& opening : d_.Openings) {
      if (Locate(opening, p) == Where::Inside) return false;
    }
    return true;
  }

  // The segment lies on the slab when it does between every two places
  // where it crosses a line along X or Y through a vertex of the outline
  // or an opening: the polygons' edges run along those lines, so between
  // two such places the segment is wholly on the slab or wholly off it.
  bool SegmentOnSlab(SlabPoint a, SlabPoint b) const {
    // Parameters along a→b where it meets each vertex's X or Y line. For a = (0, 0), b = (10, 0)
    // and a vertex at x = 4, the value is 0.4. The loop below tests the midpoint of each interval
    // between neighbouring distinct values within [0, 1]. Values 0 and 1 are always present, so
    // the ends of the segment are always bounded.
    std::vector<double> t = {0, 1};
    auto crossings = [&](const std::vector<SlabPoint>& polygon) {
      for (SlabPoint v : polygon) {
        if (a.x != b.x) t.push_back((v.x - a.x) / (b.x - a.x));
        if (a.y != b.y) t.push_back((v.y - a.y) / (b.y - a.y));
      }
    };
    crossings(d_.Outline);
    for (const auto& opening : d_.Openings) crossings(opening);
    std::sort(t.begin(), t.end());
    auto at = [&](double u) { return SlabPoint{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)}; };
    // Both ends are tested directly, since the midpoints cover only the inside of the segment.
    if (!OnSlab(a) || !OnSlab(b)) return false;
    for (std::size_t k = 1; k < t.size(); ++k) {
      // Pairs outside [0, 1], or equal values, bound no piece of this segment.
      if (t[k - 1] < 0 || t[k] > 1 || t[k] == t[k - 1]) continue;
      if (!OnSlab(at((t[k - 1] + t[k]) / 2))) return false;
    }
    return true;
  }

  // Two beams overlap only when they lie on the same line along X, or on the same line along Y,
  // and their ranges share a length. Beams that touch at an end, or cross at right angles, do not
  // overlap.
  static bool Overlap(const SlabBeam& p, const SlabBeam& q) {
    if (p.a.y == p.b.y && q.a.y == q.b.y && p.a.y == q.a.y) {
      return std::max(std::min(p.a.x, p.b.x), std::min(q.a.x, q.b.x)) <
             std::min(std::max(p.a.x, p.b.x), std::max(q.a.x, q.b.x));
    }
    if (p.a.x == p.b.x && q.a.x == q.b.x && p.a.x == q.a.x) {
      return std::max(std::min(p.a.y, p.b.y), std::min(q.a.y, q.b.y)) <
             std::min(std::max(p.a.y, p.b.y), std::max(q.a.y, q.b.y));
    }
    return false;
  }

  // Every vertex of the opening on the slab's outline or inside it, no
  // vertex of the outline inside the opening, and no edge of one crossing
  // an edge of the other.
  void CheckOpening(std::size_t k) {
    const std::vector<SlabPoint>& o = d_.Openings[k];
    Statement s = At(d_.OpeningLines[k]);
    // A vertex on the outline's boundary is allowed; only one Outside is refused.
    for (SlabPoint v : o) {
      if (Locate(d_.Outline, v) == Where::Outside) {
        s.Refuse("OPENING", "the opening's vertex " + PointText(v) + " lies outside the slab");
      }
    }
    // An outline vertex on the opening's boundary is allowed; only one Inside the opening is
    // refused.
    for (SlabPoint v : d_.Outline) {
      if (Locate(o, v) == Where::Inside) {
        s.Refuse("OPENING", "the outline's vertex " + PointText(v) + " lies inside the opening");
      }
    }
    const std::size_t n = o.size(), m = d_.Outline.size();
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < m; ++j) {
        const SlabPoint a = o[i], b = o[(i + 1) % n], c = d_.Outline[j], e = d_.Outline[(j + 1) % m];
        // Edges along X and Y cross when each runs strictly across the other.
        const bool cross = (AlongX(a, b) && AlongY(c, e) && std::min(a.x, b.x) < c.x && c.x < std::max(a.x, b.x) &&
                            std::min(c.y, e.y) < a.y && a.y < std::max(c.y, e.y)) ||
                           (AlongY(a, b) && AlongX(c, e) && std::min(c.x, e.x) < a.x && a.x < std::max(c.x, e.x) &&
                            std::min(a.y, b.y) < c.y && c.y < std::max(a.y, b.y));
        if (cross) s.Refuse("OPENING", "the opening's edge " + std::to_string(i + 1) + " crosses the outline");
      }
    }
  }

  void NewCase(int32_t number, std::string name) {
    SlabCase c;
    c.Number = number;
    c.Name = std::move(name);
    d_.Cases.Append(std::move(c));
  }

  // The case appended last; Cases is indexed from 1 to Size().
  SlabCase& Current() { return d_.Cases[d_.Cases.Size()]; }

  void Once(Statement& s, int64_t& line, const char* statement) {
    // The message gives the line of the first occurrence, and the first occurrence's line is
    // recorded.
    if (line != 0) s.Refuse(statement, std::string("the slab has one ") + statement + " statement; the first is on line " +
                                           std::to_string(line));
    line = s.Line().number;
  }

  void Units(Statement& s) {
    d_.ForceUnit = s.Text("the name of the force unit");
    d_.LengthUnit = s.Text("the name of the length unit");
    s.End();
  }

  void Material(Statement& s) {
    Once(s, materialLine_, "MATERIAL");
    bool given[3] = {};
    while (!s.AtEnd()) {
      // The choice index picks the property. A repeated keyword is read again, and the last value
      // wins.
      const int which = s.TakeChoice({"E", "NU", "WEIGHT"}, "a property of the material");
      const std::string token = s.Coming();
      given[which] = true;
      if (which == 0) {
        d_.E = Positive(s, "the modulus E");
      } else if (which == 1) {
        d_.Nu = s.Real("Poisson's ratio NU");
        // NU must lie in [0, 0.5); the token taken above lets the refusal point at the value.
        if (!(d_.Nu >= 0 && d_.Nu < 0.5)) s.Refuse(token, "Poisson's ratio NU must lie from 0 up to, not including, 0.5");
      } else {
        d_.Weight = s.Real("the unit weight");
        if (!(d_.Weight >= 0)) s.Refuse(token, "the unit weight must not be negative");
        // This is set only when WEIGHT is given; Finish uses it to allow SELFWEIGHT.
        weightLine_ = s.Line().number;
      }
    }
    // Checked after the loop, so E and NU may come in any order.
    if (!given[0]) s.Missing("E and the slab's modulus");
    if (!given[1]) s.Missing("NU and the slab's Poisson's ratio");
  }

  void Thickness(Statement& s) {
    Once(s, thicknessLine_, "THICKNESS");
    d_.Thickness = Positive(s, "the slab's thickness");
    s.End();
  }

  void Spacing(Statement& s) {
    Once(s, spacingLine_, "SPACING");
    d_.SpacingX = Positive(s, "the spacing of the grid lines");
    // One value sets both directions: SPACING 0.5 gives 0.5 along X and Y. SPACING 0.5 0.4 gives
    // 0.5 along X and 0.4 along Y.
    d_.SpacingY = s.AtEnd() ? d_.SpacingX : Positive(s, "the spacing of the grid lines along Y");
    s.End();
  }

  void Outline(Statement& s) {
    Once(s, outlineLine_, "OUTLINE");
    d_.Outline = ReadPolygon(s);
    CheckRectilinear(s, d_.Outline, "OUTLINE");
    // There is one support per edge, with edge k running from vertex k to vertex k + 1. All start
    // SIMPLE until an EDGE statement changes them.
    d_.Edges.assign(d_.Outline.size(), EdgeSupport::Simple);
  }

  void Opening(Statement& s) {
    std::vector<SlabPoint> opening = ReadPolygon(s);
    CheckRectilinear(s, opening, "OPENING");
    d_.Openings.push_back(std::move(opening));
    d_.OpeningLines.push_back(s.Line().number);
  }

  void Edge(Statement& s) {
    // Edges is sized by OUTLINE, so an earlier EDGE statement would have no edges to number.
    if (outlineLine_ == 0) s.Refuse("EDGE", "the edges are numbered by the OUTLINE, which must come first");
    const std::vector<int32_t> edges = s.List("edge", "edges", static_cast<int32_t>(d_.Outline.size()));
    const int support = s.TakeChoice({"SIMPLE", "FIXED", "FREE"}, "an edge support");
    s.End();
    // Edge numbers count from 1. The cast relies on EdgeSupport listing SIMPLE, FIXED, FREE in the
    // order of the choices.
    for (int32_t e : edges) d_.Edges[static_cast<std::size_t>(e - 1)] = static_cast<EdgeSupport>(support);
  }

  // Two points along X or Y, not the same.
  void Straight(Statement& s, const char* statement, SlabPoint a, SlabPoint b, const char* along) {
    if (a.x == b.x && a.y == b.y) s.Refuse(statement, std::string("the ") + along + " has no length");
    if (!AlongX(a, b) && !AlongY(a, b)) {
      s.Refuse(statement, std::string("the ") + along + " from " + PointText(a) + " to " + PointText(b) +
                              " is slanted; it must run along X or Y, as the grid lines do");
    }
  }

  void Wall(Statement& s) {
    SlabWall w;
    w.a = ReadPoint(s, "the wall's start");
    w.b = ReadPoint(s, "the wall's end");
    // Only FIXED, choice 1, sets `fixed`; SIMPLE or no word leaves it as it was.
    if (!s.AtEnd()) w.fixed = s.TakeChoice({"SIMPLE", "FIXED"}, "a wall support") == 1;
    s.End();
    // The shape is checked after End, so a malformed statement is reported before its geometry.
    Straight(s, "WALL", w.a, w.b, "wall");
    w.line = s.Line().number;
    d_.Walls.push_back(w);
  }

  void Column(Statement& s) {
    SlabColumn c;
    c.at = ReadPoint(s, "the column");
    c.line = s.Line().number;
    // The cast relies on ColumnSupport listing PINNED, FIXED, SPRING in the order of the choices.
    if (!s.AtEnd()) c.support = static_cast<ColumnSupport>(s.TakeChoice({"PINNED", "FIXED", "SPRING"}, "a column support"));
    if (c.support == ColumnSupport::Spring) {
      bool any = false;
      while (!s.AtEnd()) {
        // RX, RY and W go to spring slots 1, 2 and 3; slot 0 is not written here. A repeated
        // freedom overwrites its stiffness.
        const int k = 1 + s.TakeChoice({"RX", "RY", "W"}, "a degree of freedom");
        const std::string token = s.Coming();
        c.spring[k] = s.Real("the spring's stiffness");
        if (!(c.spring[k] >= 0)) s.Refuse(token, "a spring's stiffness must not be negative");
        any = true;
      }
      if (!any) s.Missing("a degree of freedom (W, RX or RY) and its spring's stiffness");
    }
    s.End();
    d_.Columns.push_back(c);
  }

  void Beam(Statement& s) {
    SlabBeam b;
    b.a = ReadPoint(s, "the beam's start");
    b.b = ReadPoint(s, "the beam's end");
    bool given[2] = {};
    // The loop goes on while tokens remain or a dimension is missing. Once the statement runs out
    // with WIDTH or DEPTH still missing, TakeChoice meets the end and reports it. A repeated
    // dimension overwrites.
    while (!s.AtEnd() || !given[0] || !given[1]) {
      const int which = s.TakeChoice({"WIDTH", "DEPTH"}, "a dimension of the beam");
      (which == 0 ? b.width : b.depth) = Positive(s, which == 0 ? "the beam's width" : "the beam's depth");
      given[which] = true;
    }
    Straight(s, "BEAM", b.a, b.b, "beam");
    b.line = s.Line().number;
    d_.Beams.push_back(b);
  }

  void Torsion(Statement& s) {
    const std::string token = s.Coming();
    d_.Torsion = s.Real("the factor on the torsional stiffness");
    if (!(d_.Torsion >= 0)) s.Refuse(token, "the factor on the torsional stiffness must not be negative");
    s.End();
  }

  void Case(Statement& s) {
    std::string name;
    const int32_t number = s.CaseNumber(static_cast<int32_t>(d_.Cases.Size()), caseStatement_, name);
    // A number beyond the current count appends a new case. Any other number gives its name to
    // case 1, the case made by the constructor. caseStatement_ tells CaseNumber whether a CASE
    // statement has been read.
    if (number > d_.Cases.Size()) NewCase(number, std::move(name));
    else d_.Cases[1].Name = std::move(name);
    caseStatement_ = true;
  }

  void SelfWeight(Statement& s) {
    SlabLoad load;
    load.kind = SlabLoadKind::SelfWeight;
    // With no factor the self-weight counts once, a factor of 1.
    load.value = s.AtEnd() ? 1 : s.Real("the factor on the self-weight");
    s.End();
    load.line = s.Line().number;
    Current().Loads.push_back(load);
  }

  // POINT, AREA and LINE read as in the model file's extension.
  void Load(Statement& s, SlabLoadKind kind, DeckLoadKind as) {
    // The deck load's fields are copied; only the value, polygon, two points and line are kept.
    const DeckLoad read = ReadDeckLoad(s, as);
    SlabLoad load;
    load.kind = kind;
    load.value = read.Value;
    load.polygon = read.Polygon;
    load.a = read.A;
    load.b = read.B;
    load.line = read.Line;
    Current().Loads.push_back(std::move(load));
  }
  void Area(Statement& s) { Load(s, SlabLoadKind::Area, DeckLoadKind::Area); }
  void LineLoad(Statement& s) { Load(s, SlabLoadKind::Line, DeckLoadKind::Line); }
  void PointLoad(Statement& s) { Load(s, SlabLoadKind::Point, DeckLoadKind::Point); }

  void Combo(Statement& s) {
    const int32_t number = s.CombinationNumber(static_cast<int32_t>(d_.Combinations.Size()));
    Combination combination;
    combination.Number = number;
    combination.Name = s.Name();
    combination.Terms = s.CombinationTerms();
    d_.Combinations.Append(std::move(combination));
    // Kept in step with Combinations so Finish can find each combination's line.
    comboLines_.push_back(s.Line().number);
  }

  const std::string& fileName_;
  const std::vector<StatementLine>& lines_;
  SlabDescription d_;
  // Each stays 0 until its statement is read; Once and Finish rely on that.
  int64_t materialLine_ = 0, weightLine_ = 0, thicknessLine_ = 0, spacingLine_ = 0, outlineLine_ = 0;
  std::vector<int64_t> comboLines_;
  bool caseStatement_ = false;
};

}  // namespace

bool IsSlabDescription(const std::string& name) {
  // Only a plain file can be looked at twice: a pipe would give its first
  // bytes here and nothing to the model reader.
  struct stat info;
  // Anything that is not a regular file, or cannot be stat'ed, is not taken as a slab description.
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::string start;
  try {
    File file(name, File::Mode::Read);
    char buffer[256];
    const std::size_t got = file.Read(buffer, sizeof buffer);
    start.assign(buffer, got);
  } catch (const Exception&) {
    return false;
  }
  for (const StatementLine& line : Lines(WithoutByteOrderMark(start))) {
    if (line.tokens.empty()) continue;
    // Only the first non-blank line decides, matching the header words without regard to case. A
    // file whose first 256 bytes are all blank gives false.
    return line.tokens.size() >= 2 && Upper(line.tokens[0]) == "*LORVANA" && Upper(line.tokens[1]) == "SLAB";
  }
  return false;
}

SlabDescription ReadSlab(const std::string& name) { return ReadSlabText(name, ReadWhole(name)); }

SlabDescription ReadSlabText(const std::string& name, std::string_view text) {
  const std::vector<StatementLine> lines = Lines(WithoutByteOrderMark(text));
  std::size_t k = 0;
  while (k < lines.size() && lines[k].tokens.empty()) ++k;
  if (k == lines.size() || lines[k].tokens.size() < 2 || Upper(lines[k].tokens[0]) != "*LORVANA" ||
      Upper(lines[k].tokens[1]) != "SLAB") {
    throw EModelError(name + ": a slab description starts with *LORVANA SLAB 1");
  }
  {
    Statement s(name, lines[k]);
    // Passes over `*LORVANA` and `SLAB`, leaving the version.
    s.Skip();
    s.Skip();
    const std::string token = s.Coming();
    if (s.Integer("the version of the slab description, 1") != 1) {
      s.Fail(token, "is not a version this program reads", "1");
    }
    s.End();
  }
  SlabReader reader(name, lines);
  // Starts after the header. The lines after the one where Read returns false are not read, and
  // Finish runs whether or not that happens.
  for (++k; k < lines.size(); ++k) {
    if (!reader.Read(lines[k])) break;
  }
  return reader.Finish();
}

}  // namespace lorvana
