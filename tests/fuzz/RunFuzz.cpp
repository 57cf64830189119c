// A whole run from bytes: the fuzzer's input is the model file; the run
// reads it, assembles, solves, works out the end forces and writes the
// report, then makes what lorvana-cli can write beside it. A run may end in one of the program's own failures; anything else
// (a crash, a sanitizer report, another exception, a hang) is a finding.
// A run that succeeds must have written a whole report of finite numbers.
//
// Both files live in memory (memfd), named through /proc/self/fd, so the
// run opens them by name as it opens any other file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "analysis/Analysis.h"
#include "app/RunAnalysis.h"
#include "export/AlongBarsExport.h"
#include "export/Export.h"
#include "export/Results.h"
#include "model/Errors.h"
#include "report/AlongBarsText.h"
#include "report/InfluenceReport.h"
#include "report/TrafficReport.h"
#include "report/SlabReport.h"

namespace {

// Enough for every model of the designed capacities (2000 nodes, 1000 bars
// and 1000 properties take about 3.3 MB); a larger limit lets a few bytes
// of counts make models that take long to solve, and the fuzzer would try
// fewer inputs.
constexpr double ModelMemory = 4e6;

struct MemoryFile {
  int fd;
  std::string name;
  explicit MemoryFile(const char* what) : fd(memfd_create(what, 0)), name("/proc/self/fd/" + std::to_string(fd)) {
    if (fd < 0) {
      std::perror("memfd_create");
      std::abort();
    }
  }
};

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "lorvana_fuzz: %s\n", what.c_str());
  std::abort();
}

std::string Contents(const MemoryFile& file) {
  std::string text;
  char buffer[1 << 16];
  off_t at = 0;
  for (ssize_t got; (got = pread(file.fd, buffer, sizeof buffer, at)) > 0; at += got) text.append(buffer, got);
  return text;
}

void CheckReport(const lorvana::ModelStore& store, const std::string& report) {
  for (int64_t e = 1; e <= lorvana::EquationCount(store); ++e) {
    if (!std::isfinite(store.Displacements[e])) Finding("a displacement that is not finite was reported");
  }
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    for (int m = 1; m <= 6; ++m) {
      if (!std::isfinite(store.EndForces(b, m))) Finding("an end force that is not finite was reported");
    }
  }
  // Every load case and combination of the extension, as the case the
  // report shows.
  for (const lorvana::Table<lorvana::LoadCaseResults>* results : {&store.CaseResults, &store.CombinationResults}) {
    for (int64_t c = 1; c <= results->Size(); ++c) {
      const lorvana::LoadCaseResults& r = (*results)[c];
      for (int64_t e = 1; e <= r.Displacements.Size(); ++e) {
        if (!std::isfinite(r.Displacements[e])) Finding("a case's displacement is not finite");
      }
      for (int64_t e = 1; e <= r.EndForces.Rows() * r.EndForces.Cols(); ++e) {
        if (!std::isfinite(r.EndForces[e])) Finding("a case's end force is not finite");
      }
      for (int64_t e = 1; e <= r.Reactions.Rows() * r.Reactions.Cols(); ++e) {
        if (!std::isfinite(r.Reactions[e])) Finding("a case's reaction is not finite");
      }
      for (int64_t b = 1; b <= r.AlongBars.Size(); ++b) {
        for (const lorvana::BarStation& s : r.AlongBars[b].Stations) {
          if (!std::isfinite(s.X) || !std::isfinite(s.Torsion) || !std::isfinite(s.Moment) || !std::isfinite(s.Shear) ||
              !std::isfinite(s.Deflection)) {
            Finding("a value along a bar is not finite");
          }
        }
      }
    }
  }
  // Thirteen heading lines, one per node, two per bar, every one with CR LF.
  // With the extension, after its echo, each case and combination: its
  // banner (4 lines), the same two sections, the reactions (6 heading
  // lines with the units, one per node with a reaction, or one saying there
  // is none) and the equilibrium (11 lines), then the results along the bars
  // (8 heading lines; per bar 9 lines and one per station, or, past
  // ManyBarsForStations bars, 6 lines and one per bar). At the end the
  // envelope: its banner (4 lines), the bars (6 or 7 heading lines; per bar
  // 8 lines and one per station, or 6 lines and one per bar), the nodes (7
  // lines and two per node) and the supports (7 lines and two per node
  // with a reaction, or one saying there is none). Then the influence
  // surfaces' and the traffic's sections; a slab's part last.
  const int64_t nodes = std::max(store.NodeCount, 0), bars = std::max(store.BarCount, 0);
  int64_t expected = 13 + nodes + 2 * bars;
  std::size_t from = 0;
  if (store.Extension.Present) {
    int64_t supported = 0;
    for (int32_t n = 1; n <= store.NodeCount; ++n) supported += lorvana::HasReactions(store, n) ? 1 : 0;
    const int64_t sets = store.CaseResults.Size() + store.CombinationResults.Size();
    expected = sets * (4 + 13 + nodes + 2 * bars + 6 + std::max<int64_t>(supported, 1) + 11);
    const bool every = bars <= lorvana::report_text::ManyBarsForStations;
    for (const lorvana::Table<lorvana::LoadCaseResults>* results : {&store.CaseResults, &store.CombinationResults}) {
      for (int64_t c = 1; c <= results->Size(); ++c) {
        expected += 8 + (every ? 0 : 6 + bars);
        for (int64_t b = 1; every && b <= bars; ++b) {
          expected += 9 + static_cast<int64_t>((*results)[c].AlongBars[b].Stations.size());
        }
      }
    }
    expected += 4 + (store.Envelope.OverCombinations ? 6 : 7) + (every ? 0 : 6 + bars);
    for (int64_t b = 1; every && b <= bars; ++b) {
      expected += 8 + static_cast<int64_t>(store.Envelope.Bars[b].size());
    }
    expected += 7 + 2 * nodes + 7 + (supported > 0 ? 2 * supported : 1);
    // The influence surfaces' and the traffic's sections follow, as their
    // own texts give them.
    std::string influence;
    lorvana::AppendInfluenceSections(influence, store, lorvana::StationLines::BySize);
    lorvana::AppendTrafficSections(influence, store);
    for (std::size_t at = 0; (at = influence.find("\r\n", at)) != std::string::npos; at += 2) ++expected;
    from = report.find("\r\n" + std::string(107, '=') + "\r\n");
    if (from == std::string::npos) Finding("the report of load cases has no banner");
  }
  // A slab's part follows, as its own report text gives it.
  if (store.Slab.Present) {
    const std::string slab = lorvana::SlabReportText(store);
    for (std::size_t at = 0; (at = slab.find("\r\n", at)) != std::string::npos; at += 2) ++expected;
  }
  int64_t lines = 0;
  for (std::size_t at = from; (at = report.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  if (lines != expected || report.size() < 2 || report.compare(report.size() - 2, 2, "\r\n") != 0) {
    Finding("the report has " + std::to_string(lines) + " lines, not " + std::to_string(expected));
  }
}

// One run on `store`: the message it ends with, or the report it writes
// (checked) when it succeeds.
std::string Run(lorvana::ModelStore& store, const MemoryFile& model, const MemoryFile& report) {
  if (ftruncate(report.fd, 0) != 0) Finding("cannot empty the report");
  try {
    lorvana::RunAnalysis(store, model.name, report.name);
  } catch (const lorvana::EOutOfMemory& e) {
    // The reader and the assembly check the memory a model needs before
    // they take it; running out all the same means a check is missing.
    Finding("memory ran out: " + e.Detail());
  } catch (const lorvana::EInternalError& e) {
    // Shown to the user like any failure, but a fault of the program.
    Finding("an unexpected failure: " + e.Detail());
  } catch (const lorvana::Exception& e) {
    return "failure: " + e.Message();
  }
  std::string text = Contents(report);
  CheckReport(store, text);
  try {
    lorvana::ComputeReactions(store);
  } catch (const lorvana::Exception& e) {
    return text + "reactions: " + e.Message();
  }
  text += lorvana::JsonText(store, "model.txt");
  for (const lorvana::NamedText& csv : lorvana::CsvTexts(store)) text += csv.text;
  text += lorvana::SvgText(store, "model.txt");
  text += lorvana::EnvelopeSvgText(store, "model.txt");
  text += lorvana::DeflectionSvgText(store, "model.txt", {});
  text += lorvana::SummaryText(store, "model.txt");
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lorvana::LimitModelMemory(ModelMemory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const MemoryFile model("model"), report("report");
  if (ftruncate(model.fd, 0) != 0 || pwrite(model.fd, data, size, 0) != static_cast<ssize_t>(size)) {
    Finding("cannot write the model to memory");
  }
  // The window keeps one store for all its runs, whatever the runs before
  // left in it; a run must end the same way there as on a fresh store.
  static lorvana::ModelStore kept;
  lorvana::ModelStore fresh;
  if (Run(kept, model, report) != Run(fresh, model, report)) {
    Finding("a run ends otherwise after earlier runs than on a fresh store");
  }
  return 0;
}
