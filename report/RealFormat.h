// The report's number format, shared by both sections of the report.
#pragma once

#include <string>

namespace lorvana {

// Appends FormatReal(value, width, decimals) to `out` without a string of its
// own, so a section is built in one buffer.
void AppendReal(std::string& out, double value, int width, int decimals);

}  // namespace lorvana
