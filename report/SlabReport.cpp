#include "report/SlabReport.h"

#include <string_view>

#include "model/Files.h"
#include "report/Report.h"
#include "report/RealFormat.h"

namespace lorvana {

namespace {

// Windows-1252: 0xF3 "ó", 0xE7 "ç", 0xE3 "ã", 0xF5 "õ", 0xE9 "é", 0xED "í",
// 0xE1 "á", 0xE2 "â", 0xE0 "à", 0xB7 "·", 0xB2 "²", 0xB3 "³", 0xD7 "×"; the
// Greek ν has no byte there and is written "nu".
constexpr std::string_view LineEnd = "\r\n";
constexpr int RuleLength = 107;

constexpr std::string_view GridTitle = "                              Laje: grelha equivalente (analogia de grelha)";
constexpr std::string_view ResultsTitle = "                         Laje: deslocamentos e momentos por unidade de largura";
constexpr std::string_view CaseBanner = "Caso de carga ";
constexpr std::string_view CombinationBanner = "Combina\xE7\xE3o ";
constexpr std::string_view NodeHeading =
    "N\xF3               x           y        Deslocamento z            mx            my           mxy";
constexpr std::string_view Legend[] = {
    "mx, my: momentos fletores por unidade de largura das barras ao longo de X e de Y, positivos com tra\xE7\xE3o na "
    "face inferior;",
    "mxy: momento volvente por unidade de largura, D(1 - nu)\xB7" "d\xB2" "w/dxdy com w ao longo de Z; nas linhas das vigas, "
    "viga e laje juntas.",
};
constexpr int NodeWidth = 8;
constexpr int CoordinateWidth = 12, CoordinateDecimals = 4;
constexpr int DeflectionWidth = 22, DeflectionDecimals = 7;
constexpr int MomentWidth = 14, MomentDecimals = 4;

void Line(std::string& out, std::string_view text = "") {
  out.append(text);
  out.append(LineEnd);
}

void Rule(std::string& out, char c) {
  out.append(RuleLength, c);
  out.append(LineEnd);
}

std::string Real(double value, int decimals = 4) {
  std::string text;
  AppendReal(text, value, 0, decimals);
  return text;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string Point(double x, double y) {
  std::string text(1, '(');
  text += Real(x);
  text += ", ";
  text += Real(y);
  text += ')';
  return text;
}

void GridSummary(std::string& out, const ModelStore& store) {
  const SlabDescription& d = store.Slab.Description;
  const SlabGrid& g = store.Slab.Grid;
  int32_t underBeams = 0;
  for (int32_t b = 1; b <= store.BarCount; ++b) underBeams += g.Bars[b].beam > 0 ? 1 : 0;
  Line(out);
  Rule(out, '*');
  Line(out, GridTitle);
  Line(out);
  Line(out, "Espessura h = " + Real(d.Thickness) + "   E = " + Real(d.E) + "   nu = " + Real(d.Nu) +
                "   G = E/(2(1 + nu)) = " + Real(d.E / (2 * (1 + d.Nu))) + "   peso espec\xED" "fico = " +
                Real(d.Weight));
  Line(out, "Contorno: " + std::to_string(d.Outline.size()) + " v\xE9rtices   aberturas: " +
                std::to_string(d.Openings.size()) + "   paredes: " + std::to_string(d.Walls.size()) +
                "   pilares: " + std::to_string(d.Columns.size()) + "   vigas: " + std::to_string(d.Beams.size()));
  Line(out, "Linhas da grelha: " + std::to_string(g.X.size()) + " ao longo de X, " + std::to_string(g.Y.size()) +
                " ao longo de Y (espa\xE7" "amento at\xE9 " + Real(d.SpacingX) + " \xD7 " + Real(d.SpacingY) + ")");
  Line(out, "N\xF3s: " + std::to_string(store.NodeCount) + "   barras: " + std::to_string(store.BarCount) + " (" +
                std::to_string(underBeams) + " sob vigas)   c\xE9lulas na laje: " + std::to_string(g.Cells) +
                "   se\xE7\xF5" "es: " + std::to_string(store.PropertyCount));
  Line(out, "Cada barra representa a faixa de laje at\xE9 a metade da dist\xE2ncia \xE0s barras vizinhas (largura b):");
  Line(out, "I = b\xB7h\xB3/12, J = b\xB7h\xB3/6 \xD7 " + Real(d.Torsion) +
                "; nas vigas, se\xE7\xE3o T com a faixa como mesa e J da alma somado.");
}

void Extreme(std::string& out, const ModelStore& store, const char* what, const char* which, const SlabExtreme& e,
             int decimals) {
  if (e.node == 0) return;
  Line(out, Padded(std::string("  ") + what, 20) + Padded(which, 8) + Padded(Real(e.value, decimals), 16) +
                " no n\xF3 " + std::to_string(e.node) + " " + Point(store.NodeX[e.node], store.NodeY[e.node]));
}

void Results(std::string& out, const ModelStore& store, std::string_view banner, const SlabResults& r) {
  const SlabDescription& d = store.Slab.Description;
  Line(out);
  Rule(out, '*');
  Line(out, ResultsTitle);
  Line(out, std::string(banner) + std::to_string(r.Number) + ": " + r.Name);
  Line(out);
  Line(out, NodeHeading);
  Line(out);
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    out += Padded(std::to_string(n), NodeWidth);
    AppendReal(out, store.NodeX[n], CoordinateWidth, CoordinateDecimals);
    AppendReal(out, store.NodeY[n], CoordinateWidth, CoordinateDecimals);
    AppendReal(out, r.W[n], DeflectionWidth, DeflectionDecimals);
    AppendReal(out, r.Mx[n], MomentWidth, MomentDecimals);
    AppendReal(out, r.My[n], MomentWidth, MomentDecimals);
    AppendReal(out, r.Mxy[n], MomentWidth, MomentDecimals);
    out.append(LineEnd);
  }
  Line(out);
  for (std::string_view legend : Legend) Line(out, legend);
  Line(out);
  Line(out, "Extremos");
  Extreme(out, store, "Deslocamento z", "m\xE1ximo", r.MaxW, DeflectionDecimals);
  Extreme(out, store, "", "m\xEDnimo", r.MinW, DeflectionDecimals);
  Extreme(out, store, "mx", "m\xE1ximo", r.MaxMx, MomentDecimals);
  Extreme(out, store, "", "m\xEDnimo", r.MinMx, MomentDecimals);
  Extreme(out, store, "my", "m\xE1ximo", r.MaxMy, MomentDecimals);
  Extreme(out, store, "", "m\xEDnimo", r.MinMy, MomentDecimals);
  Line(out);
  Line(out, "Rea\xE7\xF5" "es de apoio ao longo de Z");
  double total = 0;
  for (std::size_t k = 0; k < d.Outline.size(); ++k) {
    if (d.Edges[k] == EdgeSupport::Free) continue;
    const SlabPoint a = d.Outline[k], b = d.Outline[(k + 1) % d.Outline.size()];
    Line(out, Padded("  Borda " + std::to_string(k + 1) + " " + Point(a.x, a.y) + " - " + Point(b.x, b.y), 60) +
                  FormatReal(r.EdgeForce[k], 16, MomentDecimals));
    total += r.EdgeForce[k];
  }
  for (std::size_t k = 0; k < d.Walls.size(); ++k) {
    const SlabWall& w = d.Walls[k];
    Line(out, Padded("  Parede " + std::to_string(k + 1) + " " + Point(w.a.x, w.a.y) + " - " + Point(w.b.x, w.b.y), 60) +
                  FormatReal(r.WallForce[k], 16, MomentDecimals));
    total += r.WallForce[k];
  }
  for (std::size_t k = 0; k < d.Columns.size(); ++k) {
    const SlabColumn& c = d.Columns[k];
    Line(out, Padded("  Pilar " + std::to_string(k + 1) + " " + Point(c.at.x, c.at.y), 60) +
                  FormatReal(r.ColumnForce[k], 16, MomentDecimals));
    total += r.ColumnForce[k];
  }
  Line(out, Padded("  Total", 60) + FormatReal(total, 16, MomentDecimals));
}

}  // namespace

std::string SlabReportText(const ModelStore& store) {
  std::string out;
  if (!store.Slab.Present) return out;
  const std::size_t perNode = 120;
  out.reserve(2000 + perNode * static_cast<std::size_t>(store.NodeCount) *
                         static_cast<std::size_t>(store.Slab.CaseResults.Size() + store.Slab.CombinationResults.Size()));
  GridSummary(out, store);
  for (int64_t c = 1; c <= store.Slab.CaseResults.Size(); ++c) Results(out, store, CaseBanner, store.Slab.CaseResults[c]);
  for (int64_t c = 1; c <= store.Slab.CombinationResults.Size(); ++c) {
    Results(out, store, CombinationBanner, store.Slab.CombinationResults[c]);
  }
  Line(out);
  return out;
}

void WriteSlabReport(const ModelStore& store, OutputFile& report) { report.Write(SlabReportText(store)); }

}  // namespace lorvana
