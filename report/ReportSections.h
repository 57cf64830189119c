// The pieces both forms of the report are built from: lines, numbers and
// today's two sections, appended to one buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/ModelStore.h"

namespace lorvana {

// Today's sections print each real in its width, touching its neighbour
// when it is wider; the sections of load cases and combinations keep at
// least one blank before every real.
enum class Spacing { AsWidth, KeepApart };

void AppendLine(std::string& out, std::string_view text);
void AppendInteger(std::string& out, int64_t value);
void AppendRule(std::string& out, char character);
void AppendCell(std::string& out, double value, int width, int decimals, Spacing spacing);

// An empty line, the rule, the title, an empty line, the column heading and
// another empty line: how every section opens.
void AppendSectionHeading(std::string& out, std::string_view title, std::string_view heading);

// The nodal displacements, one line per node; no closing empty line.
void AppendDisplacementSection(std::string& out, int32_t nodeCount, const Table<double>& displacements,
                               Spacing spacing);

// The bar end forces, two lines per bar, and a closing empty line.
void AppendEndForceSection(std::string& out, const ModelStore& store, const Matrix& endForces, Spacing spacing);

}  // namespace lorvana
