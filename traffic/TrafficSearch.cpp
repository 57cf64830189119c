// The search runs case by case. A case's positions are laid out first: the
// reference point at every STEP along each lane and wherever a wheel
// stands on a node (where a line of bars' influence line has its kinks,
// so the closed forms of a beam are met exactly), both directions, every
// STEP across where the vehicle is narrower than the lane. Every wheel is
// located on the deck once (OrdinateProbe), shared by the positions that
// put a wheel there; then each surface reads its ordinate at every probe,
// and a position's effect is a few multiply-adds.
//
// The lane's uniform load needs ∫η over the lane, its positive and its
// negative parts apart, less the footprint's share. The lane is cut into
// cells, STEP long (and at every node on a beam line) and STEP wide, each
// with 2 × 2 Gauss points; cumulative sums over the cells then give the
// footprint's part of any position in four look-ups.
#include "traffic/TrafficSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/Influence.h"
#include "model/Deck.h"
#include "model/Errors.h"
#include "model/ExtensionRules.h"
#include "traffic/VehicleLibrary.h"

namespace lorvana {

namespace {

// 1/√3: two Gauss points, exact for a cubic, as η is along a bar between
// its nodes.
constexpr double GaussPoint = 0.57735026918962576;

[[noreturn]] void Refuse(const ModelStore& store, int64_t line, const std::string& token, const std::string& why) {
  const std::string& file = store.Extension.FileName;
  throw EModelError((file.empty() ? std::string() : file + ", ") + "line " + std::to_string(line) + ": \"" + token +
                    "\": " + why);
}

// A lane's axes: `along` from A towards B, `across` to the left.
struct LaneFrame {
  PlanePoint A;
  double ux = 1, uy = 0;
  double Length = 0;
  double Width = 0;

  explicit LaneFrame(const TrafficLane& lane) : A(lane.A), Width(lane.Width) {
    const double dx = lane.B.x - lane.A.x, dy = lane.B.y - lane.A.y;
    Length = std::hypot(dx, dy);
    ux = dx / Length;
    uy = dy / Length;
  }
  PlanePoint At(double along, double across) const {
    return {A.x + along * ux - across * uy, A.y + along * uy + across * ux};
  }
  double AlongOf(PlanePoint p) const { return (p.x - A.x) * ux + (p.y - A.y) * uy; }
  double AcrossOf(PlanePoint p) const { return -(p.x - A.x) * uy + (p.y - A.y) * ux; }
};

// Along the lane, the places of the nodes that stand on it: where the
// influence lines of its bars have their kinks.
std::vector<double> NodesAlong(const ModelStore& store, const LaneFrame& frame) {
  std::vector<double> along;
  const double tolerance = store.Deck.Tolerance;
  for (int32_t m = 1; m <= store.NodeCount; ++m) {
    const PlanePoint p{store.NodeX[m], store.NodeY[m]};
    const double t = frame.AlongOf(p);
    if (t < -tolerance || t > frame.Length + tolerance) continue;
    if (std::fabs(frame.AcrossOf(p)) > frame.Width / 2 + tolerance) continue;
    along.push_back(std::clamp(t, 0.0, frame.Length));
  }
  return along;
}

// Sorted, and values closer than `tolerance` to the one before dropped.
void SortUnique(std::vector<double>& values, double tolerance) {
  std::sort(values.begin(), values.end());
  std::size_t kept = 0;
  for (double v : values) {
    if (kept > 0 && v - values[kept - 1] <= tolerance) continue;
    values[kept++] = v;
  }
  values.resize(kept);
}

// 0, step, 2·step … and the end, `end` itself last.
std::vector<double> Steps(double end, double step) {
  std::vector<double> values;
  const auto count = static_cast<int64_t>(std::floor(end / step));
  for (int64_t k = 0; k <= count; ++k) values.push_back(static_cast<double>(k) * step);
  if (values.back() < end) values.push_back(end);
  return values;
}

// The widest a vehicle stands across its lane: its footprint or its wheels.
double VehicleWidth(const Vehicle& v) {
  double width = 0;
  for (const VehicleLayout& layout : v.Layouts) {
    double lo = 0, hi = 0;
    for (std::size_t k = 0; k < layout.Wheels.size(); ++k) {
      const double dy = layout.Wheels[k].Dy;
      lo = k == 0 ? dy : std::min(lo, dy);
      hi = k == 0 ? dy : std::max(hi, dy);
    }
    width = std::max({width, hi - lo, layout.FootprintWidth});
  }
  return width;
}

// The lane's uniform load, down: per area, and on a beam line per length,
// gathered from the vehicle's footprint width or a nominal lane.
double LaneLoad(const TrafficCase& c, const LaneFrame& frame) {
  if (c.HasUdl) return c.Udl;
  if (frame.Width > 0) return c.Chosen.Surround;
  const double width = c.Chosen.Layouts.front().FootprintWidth;
  return c.Chosen.Surround * (width > 0 ? width : NominalLaneWidth);
}

// The places of the deck a case reads the surfaces at, each located once.
class ProbePool {
 public:
  explicit ProbePool(const ModelStore& store) : store_(store), grain_(std::max(store.Deck.Tolerance, 1e-300)) {}

  // The probe at p, or −1 off the deck.
  int32_t At(PlanePoint p) {
    const Key key{std::llround(p.x / grain_), std::llround(p.y / grain_)};
    const auto found = index_.find(key);
    if (found != index_.end()) return found->second;
    const DeckPlace place = LocateOnDeck(store_, p);
    int32_t k = -1;
    if (place.kind != DeckPlace::Off) {
      k = static_cast<int32_t>(probes.size());
      probes.push_back(ProbeAt(store_, place));
    }
    index_.emplace(key, k);
    return k;
  }

  std::vector<OrdinateProbe> probes;

 private:
  struct Key {
    long long x, y;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<long long>()(k.x) * 1000003u ^ std::hash<long long>()(k.y);
    }
  };
  const ModelStore& store_;
  double grain_;
  std::unordered_map<Key, int32_t, KeyHash> index_;
};

// A lane cut into cells for its uniform load: Bounds along, and rows of
// Gauss points across, each row's points at Across with a width Weight.
struct LaneStrip {
  std::vector<double> Bounds;
  std::vector<double> Across, Weight;
  std::vector<int32_t> Samples;  // probe per (row, cell, Gauss point), row after row
  double Load = 0;
  std::size_t Cells() const { return Bounds.size() - 1; }
  std::size_t Rows() const { return Across.size(); }
};

// Without a load on the lane its cells need no ordinates.
LaneStrip StripOf(const LaneFrame& frame, const std::vector<double>& nodes, double step, double load, ProbePool& pool) {
  LaneStrip strip;
  strip.Load = load;
  strip.Bounds = Steps(frame.Length, step);
  if (frame.Width == 0) strip.Bounds.insert(strip.Bounds.end(), nodes.begin(), nodes.end());
  SortUnique(strip.Bounds, frame.Length * 1e-12);
  if (frame.Width == 0) {
    strip.Across = {0};
    strip.Weight = {1};
  } else {
    const auto cells = static_cast<int32_t>(std::ceil(frame.Width / step));
    const double h = frame.Width / cells;
    for (int32_t j = 0; j < cells; ++j) {
      const double middle = -frame.Width / 2 + (j + 0.5) * h;
      for (double g : {-GaussPoint, GaussPoint}) {
        strip.Across.push_back(middle + g * h / 2);
        strip.Weight.push_back(h / 2);
      }
    }
  }
  for (double across : strip.Across) {
    if (load == 0) break;
    for (std::size_t i = 0; i + 1 < strip.Bounds.size(); ++i) {
      const double middle = (strip.Bounds[i] + strip.Bounds[i + 1]) / 2, half = (strip.Bounds[i + 1] - strip.Bounds[i]) / 2;
      for (double g : {-GaussPoint, GaussPoint}) strip.Samples.push_back(pool.At(frame.At(middle + g * half, across)));
    }
  }
  return strip;
}

// Where along a strip's cells t falls: the cell and how far through it.
struct AlongPlace {
  int32_t Cell = 0;
  double Fraction = 0;
};

AlongPlace PlaceAlong(const LaneStrip& strip, double t) {
  const std::vector<double>& b = strip.Bounds;
  if (t <= b.front()) return {0, 0};
  if (t >= b.back()) return {static_cast<int32_t>(strip.Cells()) - 1, 1};
  const auto above = std::upper_bound(b.begin(), b.end(), t);
  const auto cell = static_cast<int32_t>(above - b.begin()) - 1;
  return {cell, (t - b[static_cast<std::size_t>(cell)]) / (*above - b[static_cast<std::size_t>(cell)])};
}

// One position of the vehicle: where, its wheels' loads by probe, and the
// rectangle of the lane's cells its footprint covers.
struct Position {
  int32_t Lane = 0;  // index into the case's lanes
  double S = 0, Offset = 0;
  int32_t Direction = 1, Layout = 0;
  std::size_t FirstWheel = 0, EndWheel = 0;
  bool Footprint = false;
  AlongPlace From, To;
  int32_t RowFrom = 0, RowTo = 0;
};

struct WheelLoad {
  int32_t Probe = 0;
  double P = 0;
};

// A case laid out: its positions, their wheels, its lanes' strips.
struct CaseLayout {
  ProbePool pool;
  std::vector<LaneStrip> strips;
  std::vector<Position> positions;
  std::vector<WheelLoad> wheels;
  explicit CaseLayout(const ModelStore& store) : pool(store) {}
};

void LayOut(const ModelStore& store, const TrafficCase& c, CaseLayout& out) {
  const Vehicle& v = c.Chosen;
  const double vehicleWidth = VehicleWidth(v);
  for (std::size_t l = 0; l < c.Lanes.size(); ++l) {
    const LaneFrame frame(store.Traffic.Lanes[c.Lanes[l]]);
    const std::vector<double> nodes = NodesAlong(store, frame);
    const double tolerance = frame.Length * 1e-12;
    std::vector<double> offsets{0};
    if (frame.Width > vehicleWidth) {
      const double room = frame.Width - vehicleWidth;
      offsets = Steps(room, c.Step);
      for (double& o : offsets) o -= room / 2;
    }
    out.strips.push_back(StripOf(frame, nodes, c.Step, LaneLoad(c, frame), out.pool));
    LaneStrip& strip = out.strips.back();
    for (std::size_t k = 0; k < v.Layouts.size(); ++k) {
      const VehicleLayout& layout = v.Layouts[k];
      // Every STEP, and wherever one of this layout's wheels stands on a
      // node, one way or the other.
      std::vector<double> along = Steps(frame.Length, c.Step);
      for (const Wheel& w : layout.Wheels) {
        for (double t : nodes) {
          for (double s : {t - w.Dx, t + w.Dx}) {
            if (s >= 0 && s <= frame.Length) along.push_back(s);
          }
        }
      }
      SortUnique(along, tolerance);
      for (int32_t direction : {1, -1}) {
        for (double offset : offsets) {
          for (double s : along) {
            Position p;
            p.Lane = static_cast<int32_t>(l);
            p.S = s;
            p.Offset = offset;
            p.Direction = direction;
            p.Layout = static_cast<int32_t>(k);
            p.FirstWheel = out.wheels.size();
            for (const Wheel& w : layout.Wheels) {
              // A wheel beyond the lane's ends is off the lane, and weighs nothing.
              const double t = s + direction * w.Dx;
              if (t < -tolerance || t > frame.Length + tolerance) continue;
              const double across = frame.Width == 0 ? 0 : offset + direction * w.Dy;
              const int32_t probe = out.pool.At(frame.At(std::clamp(t, 0.0, frame.Length), across));
              if (probe >= 0) out.wheels.push_back({probe, w.P});
            }
            p.EndWheel = out.wheels.size();
            if (layout.FootprintLength > 0) {
              p.Footprint = true;
              p.From = PlaceAlong(strip, s - layout.FootprintLength / 2);
              p.To = PlaceAlong(strip, s + layout.FootprintLength / 2);
              const double lo = offset - layout.FootprintWidth / 2, hi = offset + layout.FootprintWidth / 2;
              p.RowFrom = static_cast<int32_t>(strip.Rows());
              p.RowTo = 0;
              for (std::size_t r = 0; r < strip.Rows(); ++r) {
                if (frame.Width > 0 && (strip.Across[r] < lo || strip.Across[r] > hi)) continue;
                p.RowFrom = std::min(p.RowFrom, static_cast<int32_t>(r));
                p.RowTo = static_cast<int32_t>(r) + 1;
              }
              if (p.RowTo <= p.RowFrom) p.Footprint = false;
            }
            out.positions.push_back(p);
          }
        }
      }
    }
  }
}

// ∫η over a strip by parts, cumulative: Sum[r][i] over the rows before r
// and the cells before i, of the positive parts (Positive) and the negative.
struct StripIntegrals {
  std::size_t cells = 0;
  std::vector<double> Positive, Negative;  // (rows + 1) × (cells + 1)

  double At(const std::vector<double>& sum, int32_t row, AlongPlace p) const {
    const std::size_t base = static_cast<std::size_t>(row) * (cells + 1) + static_cast<std::size_t>(p.Cell);
    return sum[base] + p.Fraction * (sum[base + 1] - sum[base]);
  }
  // Over rows from … to − 1, between the two places along.
  double Rectangle(const std::vector<double>& sum, const Position& p) const {
    return At(sum, p.RowTo, p.To) - At(sum, p.RowFrom, p.To) - At(sum, p.RowTo, p.From) + At(sum, p.RowFrom, p.From);
  }
  double Whole(const std::vector<double>& sum) const { return sum.back(); }
};

void Integrate(const LaneStrip& strip, const std::vector<double>& eta, StripIntegrals& out) {
  const std::size_t cells = strip.Cells(), rows = strip.Rows();
  out.cells = cells;
  out.Positive.assign((rows + 1) * (cells + 1), 0.0);
  out.Negative.assign((rows + 1) * (cells + 1), 0.0);
  std::size_t sample = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t i = 0; i < cells; ++i) {
      const double w = strip.Weight[r] * (strip.Bounds[i + 1] - strip.Bounds[i]) / 2;
      double positive = 0, negative = 0;
      for (int g = 0; g < 2; ++g, ++sample) {
        const int32_t probe = strip.Samples[sample];
        const double value = probe < 0 ? 0.0 : eta[static_cast<std::size_t>(probe)];
        if (value > 0) positive = positive + w * value;
        else negative = negative + w * value;
      }
      const std::size_t here = (r + 1) * (cells + 1) + i + 1, up = r * (cells + 1) + i + 1;
      out.Positive[here] = out.Positive[up] + out.Positive[here - 1] - out.Positive[up - 1] + positive;
      out.Negative[here] = out.Negative[up] + out.Negative[here - 1] - out.Negative[up - 1] + negative;
    }
  }
}

void Search(const ModelStore& store, const TrafficCase& c, Table<TrafficExtremes>& results) {
  CaseLayout layout(store);
  LayOut(store, c, layout);
  std::vector<double> eta(layout.pool.probes.size());
  std::vector<StripIntegrals> integrals(layout.strips.size());
  results.Resize(store.Influence.Size());
  for (int64_t s = 1; s <= store.Influence.Size(); ++s) {
    StopIfCancelled(store);
    const SurfaceOrdinates surface(store, store.Influence[s]);
    for (std::size_t k = 0; k < eta.size(); ++k) eta[k] = surface.At(layout.pool.probes[k]);
    for (std::size_t l = 0; l < layout.strips.size(); ++l) {
      if (layout.strips[l].Load != 0) Integrate(layout.strips[l], eta, integrals[l]);
    }
    TrafficExtremes& extremes = results[s];
    bool first = true;
    for (const Position& p : layout.positions) {
      double sum = 0;
      for (std::size_t w = p.FirstWheel; w < p.EndWheel; ++w) {
        sum = sum + layout.wheels[w].P * eta[static_cast<std::size_t>(layout.wheels[w].Probe)];
      }
      const double vehicle = c.Factor * sum;
      // The lane's load where it adds: down (q > 0) on the positive parts
      // for the greatest, on the negative for the least; up the other way.
      const StripIntegrals& in = integrals[static_cast<std::size_t>(p.Lane)];
      const double q = layout.strips[static_cast<std::size_t>(p.Lane)].Load;
      double positive = 0, negative = 0;
      if (q != 0) {
        positive = in.Whole(in.Positive);
        negative = in.Whole(in.Negative);
      }
      if (q != 0 && p.Footprint) {
        positive = positive - in.Rectangle(in.Positive, p);
        negative = negative - in.Rectangle(in.Negative, p);
      }
      const double most = vehicle + (q > 0 ? q * positive : q * negative);
      const double least = vehicle + (q > 0 ? q * negative : q * positive);
      const TrafficPosition place{0, c.Lanes[static_cast<std::size_t>(p.Lane)], p.S, p.Offset, p.Direction, p.Layout};
      if (first || most > extremes.Max.Value) {
        extremes.Max = place;
        extremes.Max.Value = most;
      }
      if (first || least < extremes.Min.Value) {
        extremes.Min = place;
        extremes.Min.Value = least;
      }
      first = false;
    }
  }
}

// A lane lies on the deck when its edges, its ends and its centre line do,
// looked at finely: a hole in the deck narrower than a look's step would
// pass, but none as wide as a wheel's.
void CheckOnDeck(const ModelStore& store, const TrafficLane& lane) {
  const LaneFrame frame(lane);
  const double look = std::min(frame.Length / 1000, store.Deck.Square / 20);
  const auto along = static_cast<int64_t>(std::min(200000.0, std::ceil(frame.Length / look)));
  const auto across = frame.Width == 0 ? int64_t{0} : static_cast<int64_t>(std::min(10000.0, std::ceil(frame.Width / look)));
  auto check = [&](double t, double o) {
    const PlanePoint p = frame.At(t, o);
    const DeckPlace place = LocateOnDeck(store, p);
    if (place.kind == DeckPlace::Off) {
      Refuse(store, lane.Line, "LANE", "lane " + std::to_string(lane.Number) + ", at " + PointText(p) + ", " + place.Why);
    }
  };
  const double halves[] = {-frame.Width / 2, 0.0, frame.Width / 2};
  for (int64_t k = 0; k <= along; ++k) {
    const double t = k == along ? frame.Length : frame.Length * static_cast<double>(k) / static_cast<double>(along);
    for (double o : halves) check(t, o);
  }
  for (int64_t j = 1; j < across; ++j) {
    const double o = -frame.Width / 2 + frame.Width * static_cast<double>(j) / static_cast<double>(across);
    check(0, o);
    check(frame.Length, o);
  }
}

std::string LibraryList() {
  std::string text;
  for (const std::string& name : LibraryVehicleNames()) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

void PrepareTraffic(ModelStore& store) {
  TrafficModel& traffic = store.Traffic;
  if (!traffic.Present()) return;
  for (int64_t n = 1; n <= traffic.Cases.Size(); ++n) {
    TrafficCase& c = traffic.Cases[n];
    const auto own = std::find_if(traffic.Vehicles.begin(), traffic.Vehicles.end(),
                                  [&](const Vehicle& v) { return v.Name == c.VehicleName; });
    if (own != traffic.Vehicles.end()) {
      c.Chosen = *own;
    } else if (std::optional<Vehicle> library = LibraryVehicle(c.VehicleName)) {
      c.Chosen = std::move(*library);
    } else {
      Refuse(store, c.Line, c.VehicleName,
             "no VEHICLE of that name comes in the file, nor in the library (" + LibraryList() + ")");
    }
  }
  if (!store.Deck.Built) BuildDeckSurface(store);
  for (int64_t n = 1; n <= traffic.Lanes.Size(); ++n) CheckOnDeck(store, traffic.Lanes[n]);
}

void SearchTraffic(ModelStore& store) {
  TrafficModel& traffic = store.Traffic;
  traffic.Results.Resize(traffic.Cases.Size());
  for (int64_t n = 1; n <= traffic.Cases.Size(); ++n) Search(store, traffic.Cases[n], traffic.Results[n]);
}

}  // namespace lorvana
