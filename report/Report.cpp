#include "report/Report.h"
namespace lorvana {
void WriteDisplacementReport(const ModelStore&, const std::string&) {}
void WriteEndForceReport(const ModelStore&, const std::string&) {}
std::string FormatReal(double, int, int) { return ""; }
}  // namespace lorvana
