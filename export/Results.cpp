/*
 * Helpers shared by the exports. They pick the result tables a ResultView points at, find
 * extremes, check supports, format numbers, write files and folders, and escape XML text.
 * RunResults and ResultsOf fill a view with pointers into the store's tables, so a view holds only
 * while the store lives unchanged. FindExtremes and MomentsAlong then read through that view.
 * RoundTrip gives text that reads back exactly, while Short and Pixels give rounded text for
 * display.
 */
#include "export/Results.h"

#include <cerrno>
#include <charconv>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include "export/Export.h"
#include "model/Errors.h"
#include "model/Files.h"

namespace lorvana {

ResultView RunResults(const ModelStore& store) {
  // With the extension and at least one case result, the default choice selects case 1. Otherwise
  // the view points at the single run's tables, with AlongBars null and no bar loads.
  if (store.Extension.Present && store.CaseResults.Size() >= 1) return ResultsOf(store, ResultChoice{});
  ResultView r;
  r.Displacements = &store.Displacements;
  r.EndForces = &store.EndForces;
  r.Reactions = &store.Reactions;
  r.AppliedLoads = &store.AppliedLoads;
  r.Equilibrium = &store.Equilibrium;
  return r;
}

bool Exists(const ModelStore& store, const ResultChoice& choice) {
  if (choice.number < 1) return false;
  if (!store.Extension.Present) return choice.kind == ResultChoice::Kind::Case && choice.number == 1;
  const ModelExtension& x = store.Extension;
  // A number above the count for its kind is rejected; for example, with 3 cases, case 4 fails.
  return choice.number <= (choice.kind == ResultChoice::Kind::Case ? x.CaseCount() : x.CombinationCount());
}

std::string ResultTitle(const ModelStore& store, const ResultChoice& choice) {
  if (!store.Extension.Present) return "";
  const bool isCase = choice.kind == ResultChoice::Kind::Case;
  // The choice must exist, since its number indexes Cases or Combinations directly.
  const std::string& name =
      isCase ? store.Extension.Cases[choice.number].Name : store.Extension.Combinations[choice.number].Name;
  std::string title = (isCase ? "load case " : "combination ") + std::to_string(choice.number);
  if (!name.empty()) title += ": " + ModelText(name);
  return title;
}

ResultView ResultsOf(const ModelStore& store, const ResultChoice& choice) {
  if (!store.Extension.Present) return RunResults(store);
  const bool isCase = choice.kind == ResultChoice::Kind::Case;
  const LoadCaseResults& from = isCase ? store.CaseResults[choice.number] : store.CombinationResults[choice.number];
  ResultView r;
  r.Displacements = &from.Displacements;
  r.EndForces = &from.EndForces;
  r.Reactions = &from.Reactions;
  r.AppliedLoads = &from.AppliedLoads;
  r.Equilibrium = &from.Equilibrium;
  r.Choice = choice;
  // AlongBars is attached only when it has one entry per bar. Otherwise it stays null and
  // MomentsAlong returns empty curves.
  if (from.AlongBars.Size() == store.BarCount) r.AlongBars = &from.AlongBars;
  if (isCase) {
    for (const BarLoad& load : store.Extension.Cases[choice.number].BarLoads) r.BarLoads.emplace_back(&load, 1.0);
  } else {
    // A combination collects every bar load of each of its cases with that term's factor. A case
    // listed in two terms adds its loads twice.
    for (const CombinationTerm& term : store.Extension.Combinations[choice.number].Terms) {
      for (const BarLoad& load : store.Extension.Cases[term.Case].BarLoads) r.BarLoads.emplace_back(&load, term.Factor);
    }
  }
  return r;
}

std::vector<std::vector<std::pair<double, double>>> MomentsAlong(const ModelStore& store, const ResultView& r) {
  // One curve per bar plus slot 0, so bar numbers index it directly.
  std::vector<std::vector<std::pair<double, double>>> curves(static_cast<std::size_t>(std::max(store.BarCount, 0)) + 1);
  if (!r.AlongBars) return curves;
  std::vector<bool> loaded(curves.size(), false);
  // Each load's Bar is used as an index and must lie between 1 and BarCount.
  for (const auto& entry : r.BarLoads) loaded[static_cast<std::size_t>(entry.first->Bar)] = true;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    if (!loaded[static_cast<std::size_t>(b)]) continue;
    // The stations include the points where the moment peaks.
    std::vector<std::pair<double, double>>& curve = curves[static_cast<std::size_t>(b)];
    for (const BarStation& s : (*r.AlongBars)[b].Stations) curve.emplace_back(s.X, s.Moment);
  }
  return curves;
}

std::string MomentPlace(const ModelStore& store, const Extremes& e) {
  // A positive momentNode means a bar end. Bar 0 means no moment was found, which gives empty
  // text.
  if (e.momentNode > 0) return " at node " + std::to_string(e.momentNode);
  if (e.momentBar == 0) return "";
  return " at " + Short(e.momentPosition) + " from node " + std::to_string(store.BarStartNode[e.momentBar]);
}

Extremes FindExtremes(const ModelStore& store, const ResultView& r) {
  Extremes e;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const double w = r.Displacement(n, 3);
    // The strict comparison keeps the first node on ties. When every value is zero, the node stays
    // 0.
    if (std::fabs(w) > std::fabs(e.displacementZ)) {
      e.displacementZ = w;
      e.displacementNode = n;
    }
    const double reaction = (*r.Reactions)(n, 3);
    if (std::fabs(reaction) > std::fabs(e.reactionZ)) {
      e.reactionZ = reaction;
      e.reactionNode = n;
    }
  }
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    // Both ends are read as sagging positive. A new largest value records the node at that end.
    const double ends[2] = {MomentAtStart(r, b), MomentAtEnd(r, b)};
    const int32_t nodes[2] = {store.BarStartNode[b], store.BarEndNode[b]};
    for (int end = 0; end < 2; ++end) {
      if (std::fabs(ends[end]) > std::fabs(e.moment)) {
        e.moment = ends[end];
        e.momentBar = b;
        e.momentNode = nodes[end];
      }
    }
    const double t = r.EndForce(b, 1);
    if (std::fabs(t) > std::fabs(e.torsion)) {
      e.torsion = t;
      e.torsionBar = b;
    }
  }
  // Inside a loaded bar, where the moment may be larger than at its ends:
  // every station but the first and the last, which are the end forces
  // above. A concentrated load at an end leaves its other side among them.
  const std::vector<std::vector<std::pair<double, double>>> curves = MomentsAlong(store, r);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const auto& curve = curves[static_cast<std::size_t>(b)];
    // A largest value found inside a bar sets momentNode to 0, so MomentPlace reports the distance
    // from the start node instead.
    for (std::size_t i = 1; i + 1 < curve.size(); ++i) {
      const auto& [x, m] = curve[i];
      if (std::fabs(m) > std::fabs(e.moment)) {
        e.moment = m;
        e.momentBar = b;
        e.momentNode = 0;
        e.momentPosition = x;
      }
    }
  }
  return e;
}

bool IsSupported(const ModelStore& store, int32_t n) {
  for (int k = 1; k <= 3; ++k) {
    if (IsFixed(store.NodalRestraints(n, k))) return true;
  }
  return false;
}

bool HasReaction(const ModelStore& store, int32_t n, int k) {
  if (IsFixed(store.NodalRestraints(n, k))) return true;
  // Spring stiffness counts only when the extension has springs and the value is nonzero.
  return store.Extension.HasSprings && store.Extension.Springs(n, k) != 0;
}

bool HasReactions(const ModelStore& store, int32_t n) {
  for (int k = 1; k <= 3; ++k) {
    if (HasReaction(store, n, k)) return true;
  }
  return false;
}

std::string RoundTrip(double value) {
  char text[32];
  // Without a format, to_chars gives the shortest text that parses back to the same double,
  // independent of locale.
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

namespace {

// −0 would show as "-0", which says nothing more than 0 to a reader.
std::string Chars(double value, std::chars_format format, int precision) {
  char text[32];
  // The test is also true for -0, and the assignment turns it into +0.
  if (value == 0) value = 0;
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value, format, precision);
  return std::string(text, written.ptr);
}

}  // namespace

// Four significant digits in general format; for example, 0.0123456 gives "0.01235".
std::string Short(double value) { return Chars(value, std::chars_format::general, 4); }

// Fixed notation with two decimals; for example, 3.14159 gives "3.14".
std::string Pixels(double value) { return Chars(value, std::chars_format::fixed, 2); }

void WriteTextFile(const std::string& name, const std::string& text) {
  OutputFile file(name);
  file.Write(text);
  file.Finish();
}

void MakeFolder(const std::string& name) {
  // On failure errno is saved before stat can overwrite it. A directory that already exists is
  // accepted, while anything else, including a plain file with that name, is raised.
  if (::mkdir(name.c_str(), 0777) == 0) return;
  const int err = errno;
  struct stat info;
  if (err == EEXIST && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
  RaiseIoError(err, name);
}

std::string XmlText(const std::string& raw) {
  std::string out;
  // Converts to UTF-8 first, then escapes byte by byte. Multibyte sequences pass through, because
  // their bytes are 0x80 or above. Tab, newline and the other bytes below 0x20 are replaced.
  for (char c : Utf8Text(raw)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) out += "\xEF\xBF\xBD";
        else out += c;
    }
  }
  return out;
}

}  // namespace lorvana
