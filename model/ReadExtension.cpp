#include "model/ReadExtension.h"

#include <optional>
#include <vector>

#include "model/DeckStatements.h"
#include "model/Errors.h"
#include "model/ExtensionRules.h"
#include "model/ExtensionStatement.h"
#include "model/Numbers.h"

namespace lorvana {

namespace {

const char* const NodeDofs = "RX, RY or W";

// The statements in turn, into store.Extension. Case 1 starts with the
// nodal loads of block 6; each CASE starts the next.
class ExtensionReader {
 public:
  ExtensionReader(ModelStore& store, const std::string& fileName)
      : store_(store), x_(store.Extension), traffic_(store.Traffic), fileName_(fileName) {
    x_ = ModelExtension{};
    traffic_ = TrafficModel{};
    x_.Present = true;
    x_.FileName = fileName;
    NewCase(1, "");
    // Block 6 holds case 1's nodal loads.
    LoadCase& first = x_.Cases[1];
    for (int64_t e = 1; e <= EquationCount(store_); ++e) {
      first.NodalLoads[e] = store_.NodalLoads[e];
      given_[0][static_cast<std::size_t>(e)] = true;
    }
    x_.Springs.Resize(store_.NodeCount, 3);
  }

  // False after END.
  bool Read(const StatementLine& line) {
    // Each member reads its statement after the keyword.
    static constexpr Keyword<ExtensionReader> keywords[] = {
        {"UNITS", &ExtensionReader::Units},
        {"CASE", &ExtensionReader::Case},
        {"NODE", &ExtensionReader::Node},
        {"BAR", &ExtensionReader::Bar},
        {"SETTLE", &ExtensionReader::Settle},
        {"SPRING", &ExtensionReader::Spring},
        {"RELEASE", &ExtensionReader::Release},
        {"MODIFY", &ExtensionReader::Modify},
        {"COMBO", &ExtensionReader::Combo},
        {"STATIONS", &ExtensionReader::Stations},
        {"DECK", &ExtensionReader::Deck},
        {"POINT", &ExtensionReader::PointLoad},
        {"AREA", &ExtensionReader::AreaLoad},
        {"LINE", &ExtensionReader::LineLoad},
        {"INFLUENCE", &ExtensionReader::Influence},
        {"LANE", &ExtensionReader::Lane},
        {"VEHICLE", &ExtensionReader::VehicleStatement},
        {"TRAFFIC", &ExtensionReader::Traffic},
    };
    return ReadStatement(*this, fileName_, line, keywords);
  }

  // What can only be checked once every statement is read.
  void Finish() {
    for (int32_t n = 1; n <= x_.CombinationCount(); ++n) {
      const Combination& combination = x_.Combinations[n];
      for (const CombinationTerm& term : combination.Terms) {
        if (term.Case >= 1 && term.Case <= x_.CaseCount()) continue;
        const StatementLine& line = comboLines_[static_cast<std::size_t>(n - 1)];
        Statement(fileName_, line).Refuse(std::to_string(term.Case), MissingCase(n, term.Case, x_.CaseCount()));
      }
    }
    FinishInfluences();
  }

 private:
  LoadCase& Current() { return x_.Cases[x_.CaseCount()]; }

  // Asks for the memory again each time the extension has doubled.
  void CheckMemory(int64_t cases, int64_t combinations) {
    const int64_t size = cases + combinations + barLoads_;
    if (size < 2 * checkedSize_) return;
    RequireMemoryForCases(store_, cases, combinations, barLoads_);
    checkedSize_ = size;
  }

  void NewCase(int32_t number, std::string name) {
    CheckMemory(x_.CaseCount() + 1, x_.CombinationCount());
    LoadCase c;
    c.Number = number;
    c.Name = std::move(name);
    c.NodalLoads.Resize(store_.NodeCount, 3);
    c.Settlements.Resize(store_.NodeCount, 3);
    x_.Cases.Append(std::move(c));
    given_.emplace_back(static_cast<std::size_t>(EquationCount(store_)) + 1, false);
  }

  void Units(Statement& s) {
    x_.ForceUnit = s.Text("the name of the force unit");
    x_.LengthUnit = s.Text("the name of the length unit");
    s.End();
  }


  void Case(Statement& s) {
    std::string name;
    const int32_t number = s.CaseNumber(x_.CaseCount(), caseStatement_, name);
    if (number > x_.CaseCount()) NewCase(number, std::move(name));
    else x_.Cases[1].Name = std::move(name);
    caseStatement_ = true;
  }

  void Node(Statement& s) {
    const std::vector<int32_t> nodes = s.List("node", "nodes", store_.NodeCount);
    double load[4];
    load[1] = s.Real("the moment about X");
    load[2] = s.Real("the moment about Y");
    load[3] = s.Real("the force along Z");
    s.End();
    LoadCase& c = Current();
    std::vector<bool>& given = given_.back();
    for (int32_t n : nodes) {
      for (int k = 1; k <= 3; ++k) {
        // The first load on a degree of freedom is taken as written, -0
        // included, as block 6 would take it; later ones add to it.
        const int64_t e = 3 * (int64_t{n} - 1) + k;
        c.NodalLoads[e] = given[static_cast<std::size_t>(e)] ? c.NodalLoads[e] + load[k] : load[k];
        given[static_cast<std::size_t>(e)] = true;
      }
    }
  }

  // FROM x1 TO x2, or the whole bar when the line has no FROM.
  struct Stretch {
    bool given = false;
    double from = 0, to = 0;
    std::string fromToken, toToken;
  };

  Stretch ReadStretch(Statement& s) {
    Stretch stretch;
    if (!s.TakeKeyword("FROM")) return stretch;
    stretch.given = true;
    stretch.fromToken = s.Coming();
    stretch.from = s.Real("the distance where the load starts, from the bar's start node");
    if (!s.TakeKeyword("TO")) {
      if (s.AtEnd()) s.Missing("TO and the distance where the load ends");
      s.Fail(s.Peek(), "is not TO", "TO and the distance where the load ends");
    }
    stretch.toToken = s.Coming();
    stretch.to = s.Real("the distance where the load ends, from the bar's start node");
    return stretch;
  }

  // A position on bar b, checked against its length.
  double OnBar(Statement& s, int32_t b, double x, const std::string& token) {
    const std::string why = OffBar(store_, b, x);
    if (!why.empty()) s.Refuse(token, why);
    return PositionOnBar(store_, b, x);
  }

  void Bar(Statement& s) {
    const std::vector<int32_t> bars = s.List("bar", "bars", store_.BarCount);
    const int type = s.TakeChoice({"UNIFORM", "LINEAR", "POINT", "MOMENT", "TORQUE", "TEMPERATURE"}, "a load type");
    BarLoad load;
    load.Line = s.Line().number;
    Stretch stretch;
    std::string atToken;
    bool concentrated = false;
    auto at = [&]() {
      if (!s.TakeKeyword("AT")) {
        if (s.AtEnd()) s.Missing("AT and the distance of the load from the bar's start node");
        s.Fail(s.Peek(), "is not AT", "AT and the distance of the load from the bar's start node");
      }
      atToken = s.Coming();
      load.From = load.To = s.Real("the distance of the load from the bar's start node");
      concentrated = true;
    };
    switch (type) {
      case 0:
        load.Kind = BarLoadKind::Uniform;
        load.Value1 = load.Value2 = s.Real("the load per length q");
        stretch = ReadStretch(s);
        break;
      case 1:
        load.Kind = BarLoadKind::Linear;
        load.Value1 = s.Real("the load per length q1 where the load starts");
        load.Value2 = s.Real("the load per length q2 where the load ends");
        stretch = ReadStretch(s);
        break;
      case 2:
        load.Kind = BarLoadKind::Point;
        load.Value1 = load.Value2 = s.Real("the force p");
        at();
        break;
      case 3:
        load.Kind = BarLoadKind::Moment;
        load.Value1 = load.Value2 = s.Real("the couple m about the bar's local y axis");
        at();
        break;
      case 4:
        load.Value1 = load.Value2 = s.Real("the torque t");
        if (!s.AtEnd() && Upper(s.Peek()) == "AT") {
          load.Kind = BarLoadKind::Torque;
          at();
        } else {
          load.Kind = BarLoadKind::TorqueAlong;
          stretch = ReadStretch(s);
        }
        break;
      default: {
        load.Kind = BarLoadKind::Temperature;
        load.Value1 = load.Value2 = s.Real("the temperature difference, bottom face minus top face");
        const std::string depthToken = s.Coming();
        load.Depth = s.Real("the depth of the section");
        if (!(load.Depth > 0)) s.Refuse(depthToken, NoDepth);
        load.Alpha = s.Real("the coefficient of thermal expansion");
        break;
      }
    }
    s.End();
    if (stretch.given) {
      const std::string why = BackwardStretch(stretch.from, stretch.to);
      if (!why.empty()) s.Refuse(stretch.toToken, why);
    }
    barLoads_ += static_cast<int64_t>(bars.size());
    CheckMemory(x_.CaseCount(), x_.CombinationCount());
    for (int32_t b : bars) {
      BarLoad on = load;
      on.Bar = b;
      if (concentrated) {
        on.From = on.To = OnBar(s, b, load.From, atToken);
      } else if (stretch.given) {
        on.From = OnBar(s, b, stretch.from, stretch.fromToken);
        on.To = OnBar(s, b, stretch.to, stretch.toToken);
      } else {
        on.From = 0;
        on.To = store_.BarRecord[b].Length;
      }
      Current().BarLoads.push_back(on);
    }
  }

  int ReadDof(Statement& s) { return 1 + s.TakeChoice({"RX", "RY", "W"}, "a degree of freedom"); }

  void Settle(Statement& s) {
    const std::vector<int32_t> nodes = s.List("node", "nodes", store_.NodeCount);
    const int k = ReadDof(s);
    const double value = s.Real("the prescribed displacement");
    s.End();
    LoadCase& c = Current();
    for (int32_t n : nodes) {
      const std::string why = SettlementOnFree(store_, n, k);
      if (!why.empty()) s.Refuse(std::to_string(n), why);
      c.Settlements(n, k) = value;
      c.HasSettlements = true;
    }
  }

  void Spring(Statement& s) {
    const std::vector<int32_t> nodes = s.List("node", "nodes", store_.NodeCount);
    double stiffness[4] = {};
    bool any = false;
    while (!s.AtEnd()) {
      const int k = ReadDof(s);
      const std::string token = s.Coming();
      stiffness[k] = s.Real("the spring's stiffness");
      if (stiffness[k] < 0) s.Refuse(token, NegativeSpring);
      any = true;
    }
    if (!any) s.Missing(std::string("a degree of freedom (") + NodeDofs + ") and its spring's stiffness");
    for (int32_t n : nodes) {
      for (int k = 1; k <= 3; ++k) {
        if (stiffness[k] == 0) continue;
        const std::string why = SpringOnFixed(store_, n, k);
        if (!why.empty()) s.Refuse(std::to_string(n), why);
        x_.Springs(n, k) = x_.Springs(n, k) + stiffness[k];
        x_.HasSprings = true;
      }
    }
  }

  void Release(Statement& s) {
    const std::vector<int32_t> bars = s.List("bar", "bars", store_.BarCount);
    const int ends = s.TakeChoice({"START", "END", "BOTH"}, "an end of the bar");
    const int actions = s.TakeChoice({"MY", "MX", "ALL"}, "an action to release (MY bending, MX torsion)");
    s.End();
    if (!x_.HasReleases()) x_.Releases.Resize(store_.BarCount);
    for (int32_t b : bars) {
      BarRelease& r = x_.Releases[b];
      for (int end = 0; end < 2; ++end) {
        if ((ends == 0 && end == 1) || (ends == 1 && end == 0)) continue;
        if (actions != 1) r.Released[3 * end + 2] = true;
        if (actions != 0) r.Released[3 * end + 1] = true;
      }
    }
  }

  void Modify(Statement& s) {
    const std::vector<int32_t> bars = s.List("bar", "bars", store_.BarCount);
    bool given[2] = {}, any = false;
    double factor[2] = {1, 1};
    while (!s.AtEnd()) {
      const int which = s.TakeChoice({"EI", "GJ"}, "a rigidity");
      const std::string token = s.Coming();
      factor[which] = s.Real("the factor on the bars' rigidity");
      if (factor[which] < 0) s.Refuse(token, NegativeFactor);
      given[which] = any = true;
    }
    if (!any) s.Missing("EI or GJ and the factor on the bars' rigidity");
    if (!x_.HasModifiers()) x_.Modifiers.Resize(store_.BarCount);
    for (int32_t b : bars) {
      if (given[0]) x_.Modifiers[b].EI = factor[0];
      if (given[1]) x_.Modifiers[b].GJ = factor[1];
    }
  }

  // COMBO n "name" f*c + f*c ...: the terms may be written with or without
  // blanks around "*" and "+".
  void Combo(Statement& s) {
    const int32_t number = s.CombinationNumber(x_.CombinationCount());
    CheckMemory(x_.CaseCount(), x_.CombinationCount() + 1);
    Combination combination;
    combination.Number = number;
    combination.Name = s.Name();
    combination.Terms = s.CombinationTerms();
    x_.Combinations.Append(std::move(combination));
    comboLines_.push_back(s.Line());
  }

  void Stations(Statement& s) {
    const std::string expected = "the number of divisions along every bar, 1 to " + std::to_string(MaxStations);
    const std::string token = s.Coming();
    const int32_t stations = s.Integer(expected);
    if (stations < 1 || stations > MaxStations) s.Fail(token, "is out of range", expected);
    s.End();
    x_.Stations = stations;
  }

  // DECK list | ALL: the bars whose cells make the deck, once.
  void Deck(Statement& s) {
    if (x_.DeckLine != 0) {
      s.Refuse("DECK", "the model has one DECK statement; the first is on line " + std::to_string(x_.DeckLine));
    }
    x_.DeckBars = s.List("bar", "bars", store_.BarCount);
    s.End();
    x_.DeckLine = s.Line().number;
  }

  // Loads placed by where they stand on the deck, in the current case.
  void DeckLoadOf(Statement& s, DeckLoadKind kind) { Current().DeckLoads.push_back(ReadDeckLoad(s, kind)); }
  void PointLoad(Statement& s) { DeckLoadOf(s, DeckLoadKind::Point); }
  void AreaLoad(Statement& s) { DeckLoadOf(s, DeckLoadKind::Area); }
  void LineLoad(Statement& s) { DeckLoadOf(s, DeckLoadKind::Line); }

  // INFLUENCE n "name" followed by the result:
  //   BAR b MOMENT|SHEAR|TORSION AT a, BAR b START|END TORSION|BENDING|SHEAR,
  //   NODE n RX|RY|W or REACTION n RX|RY|W.
  void Influence(Statement& s) {
    InfluenceRequest r;
    r.Number = s.NumberAfter("influence surface", x_.Influences.Size());
    r.Name = s.Name();
    r.Line = s.Line().number;
    const int what = s.TakeChoice({"BAR", "NODE", "REACTION"}, "the result: BAR, NODE or REACTION");
    if (what == 0) {
      r.Target = s.Item("bar", "bars", store_.BarCount);
      const int quantity =
          s.TakeChoice({"MOMENT", "SHEAR", "TORSION", "START", "END"}, "a result along the bar or an end of the bar");
      if (quantity <= 2) {
        r.Kind = InfluenceKind::AlongBar;
        r.Quantity = quantity == 0 ? AlongQuantity::Moment : quantity == 1 ? AlongQuantity::Shear : AlongQuantity::Torsion;
        if (!s.TakeKeyword("AT")) {
          if (s.AtEnd()) s.Missing("AT and the distance from the bar's start node");
          s.Fail(s.Peek(), "is not AT", "AT and the distance from the bar's start node");
        }
        const std::string token = s.Coming();
        r.At = OnBar(s, r.Target, s.Real("the distance from the bar's start node"), token);
      } else {
        r.Kind = InfluenceKind::BarEnd;
        r.Component = 3 * (quantity - 3) + 1 + s.TakeChoice({"TORSION", "BENDING", "SHEAR"}, "an end force");
      }
    } else {
      r.Kind = what == 1 ? InfluenceKind::Displacement : InfluenceKind::Reaction;
      r.Target = s.Item("node", "nodes", store_.NodeCount);
      r.Component = ReadDof(s);
    }
    s.End();
    x_.Influences.Append(std::move(r));
    influenceLines_.push_back(s.Line());
  }

  // A reaction needs a support or a spring, which a later SPRING may give.
  void FinishInfluences() {
    for (int64_t n = 1; n <= x_.Influences.Size(); ++n) {
      const InfluenceRequest& r = x_.Influences[n];
      if (r.Kind != InfluenceKind::Reaction) continue;
      const std::string why = ReactionOnFree(store_, r.Target, r.Component);
      if (!why.empty()) Statement(fileName_, influenceLines_[static_cast<std::size_t>(n - 1)]).Refuse(std::to_string(r.Target), why);
    }
    if (x_.Influences.Size() > 0) RequireMemoryForInfluences(store_, x_.Influences.Size());
  }

  // LANE n "name" x1 y1 x2 y2 WIDTH w. Whether it lies on the deck is
  // known only once the deck is built (traffic/TrafficSearch.h).
  void Lane(Statement& s) {
    TrafficLane lane;
    lane.Number = s.NumberAfter("lane", traffic_.Lanes.Size());
    lane.Name = s.Name();
    lane.Line = s.Line().number;
    lane.A = ReadPoint(s, "the lane's first point");
    const std::string endToken = s.Coming();
    lane.B = ReadPoint(s, "the lane's second point");
    if (lane.A.x == lane.B.x && lane.A.y == lane.B.y) s.Refuse(endToken, "a lane must have a length");
    if (!s.TakeKeyword("WIDTH")) {
      if (s.AtEnd()) s.Missing("WIDTH and the lane's width");
      s.Fail(s.Peek(), "is not WIDTH", "WIDTH and the lane's width");
    }
    const std::string widthToken = s.Coming();
    lane.Width = s.Real("the lane's width");
    if (lane.Width < 0) s.Refuse(widthToken, "a lane's width must not be negative");
    s.End();
    traffic_.Lanes.Append(std::move(lane));
  }

  // VEHICLE "name" WHEEL dx dy p [WHEEL ...] [FOOTPRINT length width]
  // [SURROUND q]: a vehicle of the file's own, which a library vehicle of
  // the same name gives way to.
  void VehicleStatement(Statement& s) {
    Vehicle v;
    v.Name = VehicleName(s);
    v.Line = s.Line().number;
    for (const Vehicle& other : traffic_.Vehicles) {
      if (other.Name == v.Name) {
        s.Refuse(v.Name, "the model has a vehicle of that name already, on line " + std::to_string(other.Line));
      }
    }
    VehicleLayout layout;
    while (!s.AtEnd()) {
      const int what = s.TakeChoice({"WHEEL", "FOOTPRINT", "SURROUND"}, "WHEEL, FOOTPRINT or SURROUND");
      if (what == 0) {
        Wheel w;
        w.Dx = s.Real("the wheel's distance along the lane from the vehicle's reference point");
        w.Dy = s.Real("the wheel's distance across the lane from the vehicle's reference point");
        w.P = s.Real("the wheel's load, down");
        layout.Wheels.push_back(w);
      } else if (what == 1) {
        const std::string lengthToken = s.Coming();
        layout.FootprintLength = s.Real("the footprint's length along the lane");
        if (!(layout.FootprintLength > 0)) s.Refuse(lengthToken, "a footprint's length must be greater than 0");
        const std::string widthToken = s.Coming();
        layout.FootprintWidth = s.Real("the footprint's width across the lane");
        if (!(layout.FootprintWidth > 0)) s.Refuse(widthToken, "a footprint's width must be greater than 0");
      } else {
        v.Surround = s.Real("the pressure on the lane around the vehicle, down");
      }
    }
    if (layout.Wheels.empty()) s.Missing("WHEEL and the wheel's dx, dy and load");
    v.Layouts.push_back(std::move(layout));
    traffic_.Vehicles.push_back(std::move(v));
  }

  // A vehicle's name: between quotes, or a library name such as TB-450
  // without them.
  static std::string VehicleName(Statement& s) {
    if (!s.AtEnd() && s.Peek().front() == '"') {
      std::string name = s.Name();
      if (name.empty()) s.Missing("the vehicle's name");
      return name;
    }
    return s.Text("the vehicle's name");
  }

  // TRAFFIC n "name" VEHICLE "name" IN lanes [STEP s] [FACTOR f] [UDL q].
  // The vehicle is found, among the file's and the library's, once the
  // whole file is read.
  void Traffic(Statement& s) {
    TrafficCase c;
    c.Number = s.NumberAfter("traffic case", traffic_.Cases.Size());
    c.Name = s.Name();
    c.Line = s.Line().number;
    if (!s.TakeKeyword("VEHICLE")) {
      if (s.AtEnd()) s.Missing("VEHICLE and the vehicle's name");
      s.Fail(s.Peek(), "is not VEHICLE", "VEHICLE and the vehicle's name");
    }
    c.VehicleName = VehicleName(s);
    if (!s.TakeKeyword("IN")) {
      if (s.AtEnd()) s.Missing("IN and the lanes");
      s.Fail(s.Peek(), "is not IN", "IN and the lanes");
    }
    if (traffic_.Lanes.Size() == 0) s.Refuse("IN", "no LANE comes before this line");
    c.Lanes = s.List("lane", "lanes", static_cast<int32_t>(traffic_.Lanes.Size()));
    while (!s.AtEnd()) {
      const int what = s.TakeChoice({"STEP", "FACTOR", "UDL"}, "STEP, FACTOR or UDL");
      const std::string token = s.Coming();
      if (what == 0) {
        c.Step = s.Real("the step of the vehicle's positions");
        if (!(c.Step >= MinTrafficStep)) {
          s.Refuse(token, "the step of the vehicle's positions must be at least " + LengthText(MinTrafficStep));
        }
      } else if (what == 1) {
        c.Factor = s.Real("the factor on the vehicle's loads");
      } else {
        c.Udl = s.Real("the lane's uniform load, down");
        c.HasUdl = true;
      }
    }
    traffic_.Cases.Append(std::move(c));
  }

  ModelStore& store_;
  ModelExtension& x_;
  TrafficModel& traffic_;
  const std::string& fileName_;
  // Per case, which degrees of freedom have had a nodal load.
  std::vector<std::vector<bool>> given_;
  bool caseStatement_ = false;
  int64_t barLoads_ = 0;
  int64_t checkedSize_ = 0;
  std::vector<StatementLine> comboLines_;  // where each combination was written
  std::vector<StatementLine> influenceLines_;  // where each influence surface was asked for
};

// A line whose first token is *LORVANA and second 1. Any other line, one
// with another version among them, is a note, as every line after block 7
// is in a file without the extension.
bool StartsExtension(const std::string& fileName, const StatementLine& line) {
  if (line.tokens.size() < 2 || Upper(line.tokens[0]) != "*LORVANA" || line.tokens[1] != "1") return false;
  Statement s(fileName, line);
  s.Skip();
  s.Skip();
  s.End();
  return true;
}

}  // namespace

void ReadExtension(ModelStore& store, const std::string& fileName, int64_t firstLine, std::string_view text) {
  store.Extension = ModelExtension{};
  store.Traffic = TrafficModel{};
  // A line at a time: the tokens of a whole file would take some twenty
  // times its size.
  std::optional<ExtensionReader> reader;
  std::size_t start = 0;
  for (int64_t number = firstLine; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // A file of statements saved as UTF-8 and put after block 7 brings its
    // byte-order mark along, just before the marker.
    const std::string_view raw = text.substr(start, end - start);
    const StatementLine line = Tokenize(number, reader ? raw : WithoutByteOrderMark(raw));
    start = end + 1;
    if (reader) {
      if (!reader->Read(line)) break;
    } else if (StartsExtension(fileName, line)) {
      reader.emplace(store, fileName);
      store.Extension.FirstLine = line.number;
    }
  }
  if (reader) reader->Finish();
}

}  // namespace lorvana
