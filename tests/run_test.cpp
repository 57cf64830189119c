// Whole runs, from the model file to the report, checked byte for byte
// against the reports kept beside the examples.
#include <gtest/gtest.h>

#include <string>

#include "app/RunAnalysis.h"
#include "model/Errors.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::ReadBytes;
using test::TempFolder;

// Folder, from the macro LORVANA_EXAMPLES, where each example model name.txt sits beside its
// expected report name.report.txt.
const std::string Examples = LORVANA_EXAMPLES;

// Runs the model through RunAnalysis into report.txt in a new temporary folder and returns that
// file's bytes; the store is the caller's, so whatever it keeps between calls carries into the
// next run.
std::string ReportOf(ModelStore& store, const std::string& model) {
  TempFolder folder;
  std::string report = folder.PathOf("report.txt");
  RunAnalysis(store, model, report);
  return ReadBytes(report);
}

TEST(RunAnalysis, ExamplesGiveTheirReports) {
  // Each name gives both paths, the model and its kept report; a new store is made for every
  // example.
  for (const char* name : {"example", "floor-grid", "floor-cases", "two-span-influence", "deck-influence"}) {
    SCOPED_TRACE(name);
    ModelStore store;
    EXPECT_EQ(ReportOf(store, Examples + "/" + name + ".txt"), ReadBytes(Examples + "/" + name + ".report.txt"));
  }
}

TEST(RunAnalysis, RepeatedRunsGiveIdenticalReports) {
  // The same store for every run, as in the window: a larger model first,
  // then the small one twice; nothing of an earlier run shows in a later one.
  ModelStore store;
  // The report is thrown away; this run only leaves the store filled from the larger model.
  ReportOf(store, Examples + "/floor-grid.txt");
  std::string first = ReportOf(store, Examples + "/example.txt");
  std::string second = ReportOf(store, Examples + "/example.txt");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, ReadBytes(Examples + "/example.report.txt"));
}

TEST(RunAnalysis, ReportMayReplaceItsOwnModel) {
  TempFolder folder;
  std::string name = folder.Write("same.txt", ReadBytes(Examples + "/example.txt"));
  ModelStore store;
  // The model path is also the report path, so the model must be read fully before the report
  // overwrites it.
  RunAnalysis(store, name, name);
  EXPECT_EQ(ReadBytes(name), ReadBytes(Examples + "/example.report.txt"));
}

TEST(RunAnalysis, FailedRunLeavesTheOldReportAlone) {
  // The opening lines shared by every model below: a count of 1, then one line of four property
  // values.
  const std::string props = "1\n2.0E7 0.001 8.0E6 0.002\n";
  struct Case {
    const char* name;
    std::string model;  // "" for a missing file
    std::string message;
  } cases[] = {
      {"missing model", "", "File not found"},
      {"malformed number", props + "3 2.0\n", "Invalid numeric input"},
      {"node that no bar reaches",
       props + "4 2\n0 0\n4 0\n8 0\n20 20\n1 2 1\n2 3 1\n0 0 0\n0 0 -10\n0 0 0\n0 0 0\n0 0 0\n1 1 1\n0 0 0\n1 1 1\n",
       "Invalid floating point operation"},
      {"mistake in the extension",
       props + "2 1\n0 0\n4 0\n1 2 1\n0 0 0\n0 0 -10\n0 0 0\n1 1 1\n*LORVANA 1\nBAR 1 UNIFOM -2\n",
       "@, line 12: \"UNIFOM\" is not a load type; expected UNIFORM, LINEAR, POINT, MOMENT, TORQUE or TEMPERATURE"},
      {"mechanism through releases",
       props + "3 2\n0 0\n4 0\n8 0\n1 2 1\n2 3 1\n0 0 0\n0 0 -10\n0 0 0\n0 0 0\n1 1 1\n0 0 0\n"
               "*LORVANA 1\nRELEASE 1 END MY\nRELEASE 2 START MY\n",
       "Node 2 is left free to rotate about Y, a mechanism: bar 1 releases the bending at its end and bar 2 "
       "releases the bending at its start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    std::string model = folder.PathOf("model.txt");
    std::string message = c.message;
    // "@" stands for the model file's name.
    if (!message.empty() && message[0] == '@') message = model + message.substr(1);
    // For the "missing model" case nothing is written, so the model file does not exist.
    if (!c.model.empty()) folder.Write("model.txt", c.model);
    // The report is filled beforehand, ending in CRLF, so the check after the failure proves that
    // not one byte of it changed.
    std::string report = folder.Write("report.txt", "an older report\r\n");
    ModelStore store;
    try {
      RunAnalysis(store, model, report);
      ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
    EXPECT_EQ(ReadBytes(report), "an older report\r\n");
  }
}

TEST(RunAnalysis, FixedEverywhereGivesZeros) {
  // A file that stops after the loads reads every restraint code as 0.
  TempFolder folder;
  // Three nodes, two bars and three lines of nodal loads, with no restraint lines after them.
  std::string model = folder.Write("model.txt", "1\n2.0E7 0.001 8.0E6 0.002\n3 2\n0 0\n4 0\n8 0\n1 2 1\n2 3 1\n"
                                                "0 0 0\n0 0 -10\n0 0 0\n");
  ModelStore store;
  RunAnalysis(store, model, folder.PathOf("report.txt"));
  // Nine entries: three nodes with three displacements each, indexed from 1.
  for (int e = 1; e <= 9; ++e) {
    EXPECT_EQ(store.Displacements[e], 0.0) << e;
  }
  // Six end forces on each of the two bars, all zero because no node can move.
  for (int m = 1; m <= 6; ++m) {
    EXPECT_EQ(store.EndForces(1, m), 0.0) << m;
    EXPECT_EQ(store.EndForces(2, m), 0.0) << m;
  }
}

}  // namespace
}  // namespace lorvana
