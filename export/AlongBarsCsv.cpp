// The results along the bars and their envelope as CSV, in the manner of
// CsvTexts: a header row, reals that read back to the same bits.
#include "export/AlongBarsExport.h"
#include "export/Results.h"

namespace lorvana {

namespace {

void AppendCells(std::string& out, std::initializer_list<std::string> cells) {
  for (const std::string& cell : cells) {
    out += ',';
    out += cell;
  }
}

void AppendStations(std::string& out, const ModelStore& store, const LoadCaseResults& r, const std::string& label) {
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const std::vector<BarStation>& stations = r.AlongBars[b].Stations;
    for (std::size_t i = 0; i < stations.size(); ++i) {
      const BarStation& s = stations[i];
      out += label;
      AppendCells(out, {std::to_string(b), std::to_string(i + 1), RoundTrip(s.X), StationKindName(s.Kind),
                        RoundTrip(s.Torsion), RoundTrip(s.Moment), RoundTrip(s.Shear), RoundTrip(s.Deflection)});
      out += '\n';
    }
  }
}

// The value and the number of what gives it.
std::string Cells(double value, int32_t source) { return RoundTrip(value) + "," + std::to_string(source); }

}  // namespace

std::vector<NamedText> AlongBarsCsvTexts(const ModelStore& store) {
  const ModelExtension& x = store.Extension;
  std::string along = "case,bar,station,x,kind,torsion,moment,shear,deflection\n";
  for (int32_t c = 1; c <= x.CaseCount(); ++c) AppendStations(along, store, store.CaseResults[c], std::to_string(c));
  for (int32_t c = 1; c <= x.CombinationCount(); ++c) {
    std::string label = "C";
    label += std::to_string(c);
    AppendStations(along, store, store.CombinationResults[c], label);
  }

  // The numbers in the `_from` columns are combinations ("C1" in
  // along-bars.csv), or cases when the model has no combination.
  const ResultsEnvelope& e = store.Envelope;
  std::string envelope =
      "bar,station,x,kind,max_moment,max_moment_from,min_moment,min_moment_from,max_shear,max_shear_from,"
      "min_shear,min_shear_from,max_torsion,max_torsion_from,min_torsion,min_torsion_from\n";
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    for (std::size_t i = 0; i < e.Bars[b].size(); ++i) {
      const EnvelopeStation& s = e.Bars[b][i];
      envelope += std::to_string(b);
      AppendCells(envelope, {std::to_string(i + 1), RoundTrip(s.X), StationKindName(s.Kind),
                             Cells(s.MaxMoment.At.Moment, s.MaxMoment.Source),
                             Cells(s.MinMoment.At.Moment, s.MinMoment.Source),
                             Cells(s.MaxShear.At.Shear, s.MaxShear.Source), Cells(s.MinShear.At.Shear, s.MinShear.Source),
                             Cells(s.MaxTorsion.At.Torsion, s.MaxTorsion.Source),
                             Cells(s.MinTorsion.At.Torsion, s.MinTorsion.Source)});
      envelope += '\n';
    }
  }
  return {{"along-bars.csv", std::move(along)}, {"envelope.csv", std::move(envelope)}};
}

}  // namespace lorvana
