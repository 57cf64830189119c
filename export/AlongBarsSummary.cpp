// The governing values along the bars, for the summary: four significant
// digits, read by a person.
#include <cmath>

#include "export/AlongBarsExport.h"
#include "export/Results.h"

namespace lorvana {

namespace {

// The largest of one extreme over the bars: the greatest, the least, or
// the largest in magnitude. The first bar wins a tie.
struct Where {
  double value = 0;
  double x = 0;
  int32_t bar = 0;
};

enum class Pick { Greatest, Least, Magnitude };

Where Largest(const ModelStore& store, const LoadCaseResults& r, StationExtreme BarExtremes::*extreme, Pick pick) {
  Where w;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const StationExtreme& e = r.AlongBars[b].Extremes.*extreme;
    const bool beyond = pick == Pick::Greatest ? e.Value > w.value
                        : pick == Pick::Least  ? e.Value < w.value
                                               : std::fabs(e.Value) > std::fabs(w.value);
    if (w.bar == 0 || beyond) w = {e.Value, e.X, b};
  }
  return w;
}

}  // namespace

std::string AlongBarsSummaryLines(const ModelStore& store, const LoadCaseResults& r, const std::string& indent) {
  if (store.BarCount < 1) return "";
  auto line = [&](const char* what, const Where& w) {
    return indent + what + Short(w.value) + " in bar " + std::to_string(w.bar) + " at x = " + Short(w.x) + "\n";
  };
  std::string text;
  text += line("along the bars, greatest moment (sagging positive): ", Largest(store, r, &BarExtremes::MaxMoment, Pick::Greatest));
  text += line("along the bars, least moment: ", Largest(store, r, &BarExtremes::MinMoment, Pick::Least));
  text += line("along the bars, largest shear: ", Largest(store, r, &BarExtremes::Shear, Pick::Magnitude));
  text += line("along the bars, largest torsion: ", Largest(store, r, &BarExtremes::Torsion, Pick::Magnitude));
  text += line("along the bars, largest deflection: ", Largest(store, r, &BarExtremes::Deflection, Pick::Magnitude));
  return text;
}

}  // namespace lorvana
