// The model files the fuzzer found faults with, each kept in
// tests/fuzz/findings/ once the fault was mended, and the end each run
// must come to now, with what lorvana-cli can write beside the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analysis/Analysis.h"
#include "app/RunAnalysis.h"
#include "export/Export.h"
#include "model/Errors.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

struct Finding {
  const char* file;
  const char* message;  // "" for a run that writes its report
};

int64_t LineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(FuzzFindings, EndAsTheyShould) {
  const Finding findings[] = {
      // The assembly sized its tables by a negative node count, and the
      // drawing took the first node's place from an empty table.
      {"negative-node-count.txt", ""},
  };
  for (const Finding& f : findings) {
    SCOPED_TRACE(f.file);
    test::TempFolder folder;
    std::string report = folder.PathOf("report.txt");
    ModelStore store;
    std::string message;
    try {
      RunAnalysis(store, std::string(LORVANA_FUZZ_FINDINGS) + "/" + f.file, report);
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, f.message);
    if (message.empty()) {
      int64_t nodes = std::max(store.NodeCount, 0), bars = std::max(store.BarCount, 0);
      EXPECT_EQ(LineCount(test::ReadBytes(report)), 13 + nodes + 2 * bars);
      // What lorvana-cli can write beside the report.
      ComputeReactions(store);
      EXPECT_FALSE(JsonText(store, f.file).empty());
      EXPECT_FALSE(CsvTexts(store).empty());
      EXPECT_FALSE(SvgText(store, f.file).empty());
      EXPECT_FALSE(SummaryText(store, f.file).empty());
    }
  }
}

}  // namespace
}  // namespace lorvana
