/*
 * Turns the report's Windows-1252 wording and the model's own names into the UTF-8 labels the SVG
 * drawings print, so a drawing and the report word a case, a load or a unit alike. Each report
 * text passes through FromReport and each name from the model file through ModelText, and the
 * pieces are joined in the order the report uses. The functions read the ModelStore without
 * changing it; BarLoadName scales a copy of the load.
 */
#include "export/SvgText.h"

#include "model/CodePage.h"
#include "report/InfluenceReport.h"
#include "report/InfluenceText.h"

namespace lorvana::svg_text {

std::string FromReport(std::string_view text) { return Utf8FromWindows1252(text); }

DrawingUnits UnitsOf(const ModelStore& store) {
  // The report's unit names come from the model's extension, and each one is converted on its own
  // because the report keeps them in Windows-1252.
  const Units units = lorvana::UnitsOf(store.Extension);
  using report_text::Quantity;
  DrawingUnits u;
  // The units count as declared when either the force or the length unit is given; WithUnit adds a
  // unit after a value only then.
  u.declared = !store.Extension.ForceUnit.empty() || !store.Extension.LengthUnit.empty();
  u.force = FromReport(units.Of(Quantity::Force));
  u.length = FromReport(units.Of(Quantity::Length));
  u.moment = FromReport(units.Of(Quantity::Moment));
  u.forcePerLength = FromReport(units.Of(Quantity::ForcePerLength));
  u.momentPerLength = FromReport(units.Of(Quantity::MomentPerLength));
  u.rotation = FromReport(units.Of(Quantity::Rotation));
  return u;
}

std::string InParentheses(const std::string& unit) {
  return FromReport(report_text::UnitOpen) + unit + FromReport(report_text::UnitClose);
}

std::string WithUnit(const std::string& value, const std::string& unit, const DrawingUnits& units) {
  return units.declared ? value + " " + unit : value;
}

std::string UnitsLine(const ModelStore& store) { return FromReport(UnitsText(store.Extension)); }

std::string MomentPlace(const ModelStore& store, const Extremes& e) {
  // A node number above 0 means the largest moment sits at a node. With no node and bar 0 there is
  // no place to give. Otherwise the place is a distance from the bar's start node, as " a 2.5 do
  // nó 4".
  if (e.momentNode > 0) return std::string(AtNode) + std::to_string(e.momentNode);
  if (e.momentBar == 0) return "";
  return std::string(AtDistance) + Short(e.momentPosition) + std::string(FromNode) +
         std::to_string(store.BarStartNode[e.momentBar]);
}

std::string ResultsName(const ModelStore& store, bool isCase, int32_t number) {
  if (!store.Extension.Present) return "";
  return ResultsName(isCase, number,
                     isCase ? store.Extension.Cases[number].Name : store.Extension.Combinations[number].Name);
}

std::string ResultsName(bool isCase, int32_t number, const std::string& name) {
  std::string text = FromReport(isCase ? report_text::CaseBanner : report_text::CombinationBanner);
  text += std::to_string(number);
  if (!name.empty()) text += FromReport(report_text::NameSeparator) + ModelText(name);
  return text;
}

std::string BarLoadName(const ModelStore& store, const BarLoad& load, double factor) {
  // A copy is scaled so that the stored load keeps its own values: with factor 1.4, a uniform load
  // of -6.5 reads q = -9.1.
  BarLoad factored = load;
  factored.Value1 *= factor;
  factored.Value2 *= factor;
  return FromReport(BarLoadText(store, factored, Short));
}

std::string LoadCount(std::size_t count) { return " (" + std::to_string(count) + " cargas)"; }

std::string InfluenceName(const ModelStore& store, int32_t surface) {
  std::string text = FromReport(InfluenceOverCells(store) ? report_text::InfluenceSurfaceTitle : report_text::InfluenceLineTitle);
  text += std::to_string(surface);
  const std::string& name = store.Influence[surface].Name;
  if (!name.empty()) text += FromReport(report_text::NameOpen) + ModelText(name) + FromReport(report_text::NameClose);
  return text;
}

std::string InfluenceResult(const ModelStore& store, int32_t surface) {
  return FromReport(report_text::ResultLabel) + FromReport(InfluenceResultText(store, store.Extension.Influences[surface]));
}

std::string OrdinateUnit(const ModelStore& store, int32_t surface) {
  const Units units = lorvana::UnitsOf(store.Extension);
  const report_text::Quantity q = InfluenceQuantity(store.Extension.Influences[surface]);
  return InParentheses(FromReport(units.Of(q)) + std::string(UnitPer) +
                       FromReport(units.force));
}

namespace {
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  return FromReport(text.substr(first, last - first + 1));
}
}  // namespace

std::string MaxOrdinateName() { return Trimmed(report_text::MaxOrdinate); }
std::string MinOrdinateName() { return Trimmed(report_text::MinOrdinate); }

}  // namespace lorvana::svg_text
