// The envelope: at each bar station, node and support, the largest and the
// smallest value over the combinations (over the cases without
// combinations), each with the number of the one that gives it. The
// results are taken in the order of their numbers and a later one wins only
// when strictly beyond, so ties go to the lowest number.
#include <string>

#include "analysis/AlongBars.h"

namespace lorvana {

namespace {

void Take(EnvelopeExtreme& max, EnvelopeExtreme& min, double value, double maxValue, double minValue,
          const BarStation& at, int32_t source, bool first) {
  if (first || value > maxValue) max = {source, at};
  if (first || value < minValue) min = {source, at};
}

void Take(EnvelopeValue& max, EnvelopeValue& min, double value, int32_t source, bool first) {
  if (first || value > max.Value) max = {value, source};
  if (first || value < min.Value) min = {value, source};
}

}  // namespace

void ComputeEnvelope(ModelStore& store) {
  const ModelExtension& ext = store.Extension;
  ResultsEnvelope& envelope = store.Envelope;
  envelope.OverCombinations = ext.CombinationCount() > 0;
  const Table<LoadCaseResults>& results = envelope.OverCombinations ? store.CombinationResults : store.CaseResults;

  envelope.Bars.Resize(store.BarCount);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    std::vector<EnvelopeStation>& bar = envelope.Bars[b];
    bar.clear();
    for (int64_t r = 1; r <= results.Size(); ++r) {
      const std::vector<BarStation>& stations = results[r].AlongBars[b].Stations;
      if (bar.empty()) bar.resize(stations.size());
      for (std::size_t i = 0; i < stations.size(); ++i) {
        const BarStation& s = stations[i];
        EnvelopeStation& e = bar[i];
        e.X = s.X;
        e.Kind = s.Kind == StationKind::OtherPeak ? StationKind::Peak : s.Kind;
        const int32_t source = results[r].Number;
        Take(e.MaxMoment, e.MinMoment, s.Moment, e.MaxMoment.At.Moment, e.MinMoment.At.Moment, s, source, r == 1);
        Take(e.MaxShear, e.MinShear, s.Shear, e.MaxShear.At.Shear, e.MinShear.At.Shear, s, source, r == 1);
        Take(e.MaxTorsion, e.MinTorsion, s.Torsion, e.MaxTorsion.At.Torsion, e.MinTorsion.At.Torsion, s, source, r == 1);
      }
    }
  }

  envelope.Displacements.Resize(store.NodeCount);
  envelope.Reactions.Resize(store.NodeCount);
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    for (int k = 1; k <= 3; ++k) {
      const bool supported = IsFixed(store.NodalRestraints(n, k)) || (ext.HasSprings && ext.Springs(n, k) != 0);
      for (int64_t r = 1; r <= results.Size(); ++r) {
        const int32_t source = results[r].Number;
        Take(envelope.Displacements[n].Max[k], envelope.Displacements[n].Min[k],
             results[r].Displacements[3 * (n - 1) + k], source, r == 1);
        if (supported) {
          Take(envelope.Reactions[n].Max[k], envelope.Reactions[n].Min[k], results[r].Reactions(n, k), source, r == 1);
        }
      }
    }
  }
}

}  // namespace lorvana
