// The pieces both forms of the report are built from: lines, numbers and
// today's two sections, appended to one buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/ModelStore.h"
#include "report/ReportText.h"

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

// The units the headings of the tables this program adds name, in
// Windows-1252: the model's UNITS, or the words for force and length.
struct Units {
  std::string force, length;
  std::string Of(report_text::Quantity quantity) const;
};
Units UnitsOf(const ModelExtension& x);

// "Unidades: força kN, comprimento m", or the line that says none are
// declared.
std::string UnitsText(const ModelExtension& x);

// A load along a bar as the report's echo names it ("carga linear q1 = -1 a
// q2 = -3 de x = 0.5 a x = 3.5"), its numbers written by `number`.
std::string BarLoadText(const ModelStore& store, const BarLoad& load, std::string (*number)(double));

// How many characters the decimal digits of `number` take.
int Digits(int64_t number);

// The layout of one of the tables this program adds: a label column, then
// the columns of values, each widened to hold its heading and its unit.
class ColumnLayout {
 public:
  // `label` heads the label column, which is at least `labelWidth` wide (0
  // for a table without one).
  ColumnLayout(std::string_view label, int labelWidth, std::span<const report_text::Column> columns, const Units& units);

  // The heading line and the line of units under it, each after `indent`.
  void AppendHeadings(std::string& out, std::string_view indent = "") const;
  // A row's label, left-aligned in the label column (the values after it
  // keep their blank).
  void AppendLabel(std::string& out, std::string_view label) const;
  void AppendValue(std::string& out, std::size_t column, double value, int decimals) const;
  // A whole number, such as the combination that gives a value.
  void AppendCount(std::string& out, std::size_t column, int64_t count) const;
  // A word in the place of `span` columns from `column` ("livre").
  void AppendWord(std::string& out, std::size_t column, std::string_view word, std::size_t span = 1) const;

 private:
  std::string label_;
  int labelWidth_;
  std::vector<report_text::Column> columns_;
  std::vector<std::string> units_;  // "(kN·m)", or "" for a column without one
};

}  // namespace lorvana
