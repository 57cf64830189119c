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
  const Table<LoadCaseResults>& results =
      choice.kind == ResultChoice::Kind::Case ? store.CaseResults : store.CombinationResults;
  return choice.number <= results.Size();
}

std::string ResultTitle(const ModelStore& store, const ResultChoice& choice) {
  if (!store.Extension.Present) return "";
  const bool isCase = choice.kind == ResultChoice::Kind::Case;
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
  r.Title = ResultTitle(store, choice);
  if (isCase) {
    for (const BarLoad& load : store.Extension.Cases[choice.number].BarLoads) r.BarLoads.emplace_back(&load, 1.0);
  } else {
    for (const CombinationTerm& term : store.Extension.Combinations[choice.number].Terms) {
      for (const BarLoad& load : store.Extension.Cases[term.Case].BarLoads) r.BarLoads.emplace_back(&load, term.Factor);
    }
  }
  return r;
}

// The bending moment along a bar, sagging positive, from its start end
// forces (moment M1, shear V1) and the loads on it, each with its factor:
// M(x) = M1 + V1·x + ∫₀ˣ(x−s)q(s)ds + Σ P(x−a) + Σ M0, and its slope, the
// shear V(x) = V1 + ∫₀ˣq(s)ds + Σ P, over the concentrated loads before x
// (at x too, `including` them). Stations at `divisions` equal parts, on
// both sides of every concentrated load, and where V changes sign between
// two of them (the moment's extremes).
std::vector<std::pair<double, double>> MomentAlong(double M1, double V1, double L,
                                                  const std::vector<std::pair<const BarLoad*, double>>& loads,
                                                  int32_t divisions) {
  auto moment = [&](double x, bool including) {
    double m = M1 + V1 * x;
    for (const auto& [load, factor] : loads) {
      const double a = load->From, b = load->To;
      const bool passed = a < x || (including && a == x);
      switch (load->Kind) {
        case BarLoadKind::Uniform:
        case BarLoadKind::Linear: {
          // ∫ over [a, min(x, b)] of (x − s)(q1 + k(s − a)) ds, with t = s − a.
          const double w = std::min(x, b) - a;
          if (w <= 0) break;
          const double q1 = load->Value1 * factor, k = b > a ? (load->Value2 - load->Value1) * factor / (b - a) : 0;
          const double X = x - a;
          m += q1 * (X * w - w * w / 2) + k * (X * w * w / 2 - w * w * w / 3);
          break;
        }
        case BarLoadKind::Point:
          if (passed) m += load->Value1 * factor * (x - a);
          break;
        case BarLoadKind::Moment:
          if (passed) m += load->Value1 * factor;
          break;
        default:
          break;
      }
    }
    return m;
  };
  auto shear = [&](double x, bool including) {
    double v = V1;
    for (const auto& [load, factor] : loads) {
      const double a = load->From, b = load->To;
      if (load->Kind == BarLoadKind::Uniform || load->Kind == BarLoadKind::Linear) {
        const double w = std::min(x, b) - a;
        if (w <= 0) continue;
        const double q1 = load->Value1 * factor, k = b > a ? (load->Value2 - load->Value1) * factor / (b - a) : 0;
        v += q1 * w + k * w * w / 2;
      } else if (load->Kind == BarLoadKind::Point && (a < x || (including && a == x))) {
        v += load->Value1 * factor;
      }
    }
    return v;
  };

  std::vector<std::pair<double, bool>> at;  // position, and whether loads at it count
  for (int32_t k = 0; k <= divisions; ++k) at.emplace_back(L * k / divisions, true);
  for (const auto& [load, factor] : loads) {
    if (load->Kind == BarLoadKind::Point || load->Kind == BarLoadKind::Moment) {
      at.emplace_back(load->From, false);
      at.emplace_back(load->From, true);
    }
  }
  std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) {
    return a.first < b.first || (a.first == b.first && !a.second && b.second);
  });
  at.erase(std::unique(at.begin(), at.end()), at.end());
  std::vector<std::pair<double, double>> curve;
  for (std::size_t k = 0; k < at.size(); ++k) {
    const auto [x, including] = at[k];
    curve.emplace_back(x, moment(x, including));
    if (k + 1 == at.size() || !(at[k + 1].first > x)) continue;
    // No concentrated load lies between two stations, so V is continuous
    // there; halving the interval finds its root to the last bits.
    double lo = x, hi = at[k + 1].first;
    const double vLo = shear(lo, true), vHi = shear(hi, false);
    if (!((vLo < 0 && vHi > 0) || (vLo > 0 && vHi < 0))) continue;
    for (int step = 0; step < 60; ++step) {
      const double mid = lo + (hi - lo) / 2;
      if (!(mid > lo && mid < hi)) break;
      ((shear(mid, false) < 0) == (vLo < 0) ? lo : hi) = mid;
    }
    const double root = lo + (hi - lo) / 2;
    curve.emplace_back(root, moment(root, false));
  }
  return curve;
}

std::vector<std::vector<std::pair<double, double>>> MomentsAlong(const ModelStore& store, const ResultView& r) {
  std::vector<std::vector<std::pair<double, double>>> curves(static_cast<std::size_t>(std::max(store.BarCount, 0)) + 1);
  std::vector<std::vector<std::pair<const BarLoad*, double>>> onBar(curves.size());
  for (const auto& entry : r.BarLoads) onBar[static_cast<std::size_t>(entry.first->Bar)].push_back(entry);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const auto& loads = onBar[static_cast<std::size_t>(b)];
    if (loads.empty()) continue;
    curves[static_cast<std::size_t>(b)] =
        MomentAlong(MomentAtStart(r, b), r.EndForce(b, 3), store.BarRecord[b].Length, loads, store.Extension.Stations);
  }
  return curves;
}

std::string MomentPlace(const ModelStore& store, const Extremes& e) {
  if (e.momentNode > 0) return " at node " + std::to_string(e.momentNode);
  if (e.momentBar == 0) return "";
  return " at " + Short(e.momentPosition) + " from node " + std::to_string(store.BarStartNode[e.momentBar]);
}

Extremes FindExtremes(const ModelStore& store, const ResultView& r) {
  Extremes e;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const double w = r.Displacement(n, 3);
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
  // Inside a loaded bar, where the moment may be larger than at its ends.
  const std::vector<std::vector<std::pair<double, double>>> curves = MomentsAlong(store, r);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    for (const auto& [x, m] : curves[static_cast<std::size_t>(b)]) {
      if (x > 0 && x < store.BarRecord[b].Length && std::fabs(m) > std::fabs(e.moment)) {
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
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

namespace {

// −0 would show as "-0", which says nothing more than 0 to a reader.
std::string Chars(double value, std::chars_format format, int precision) {
  char text[32];
  if (value == 0) value = 0;
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value, format, precision);
  return std::string(text, written.ptr);
}

}  // namespace

std::string Short(double value) { return Chars(value, std::chars_format::general, 4); }

std::string Pixels(double value) { return Chars(value, std::chars_format::fixed, 2); }

namespace {

// Windows-1252 from 0x80 to 0x9F; 0 where the code page leaves a byte
// undefined. The bytes from 0xA0 up are the code points of the same number.
const char16_t Cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string ModelText(const std::string& text) {
  if (Utf8Text(text) == text) return text;
  std::string out;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    char32_t code = byte < 0x80 ? byte : byte < 0xA0 ? Cp1252High[byte - 0x80] : byte;
    if (byte >= 0x80 && code == 0) code = 0xFFFD;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string Utf8Text(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The sequence that c starts: how many bytes follow, and the range the
    // first of them must lie in (which rules out overlong forms, surrogates
    // and code points beyond U+10FFFF).
    int follow = -1;
    unsigned char low = 0x80, high = 0xBF;
    if (c < 0x80) follow = 0;
    else if (c >= 0xC2 && c <= 0xDF) follow = 1;
    else if (c == 0xE0) follow = 2, low = 0xA0;
    else if (c == 0xED) follow = 2, high = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) follow = 2;
    else if (c == 0xF0) follow = 3, low = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) follow = 3;
    else if (c == 0xF4) follow = 3, high = 0x8F;
    bool valid = follow >= 0 && i + follow < size;
    for (int k = 1; valid && k <= follow; ++k) {
      const unsigned char d = static_cast<unsigned char>(text[i + k]);
      valid = k == 1 ? (d >= low && d <= high) : (d >= 0x80 && d <= 0xBF);
    }
    if (valid) {
      out.append(text, i, static_cast<std::size_t>(follow) + 1);
      i += static_cast<std::size_t>(follow) + 1;
    } else {
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

void WriteTextFile(const std::string& name, const std::string& text) {
  File file(name, File::Mode::Create);
  file.Write(text.data(), text.size());
  file.Close();
}

void MakeFolder(const std::string& name) {
  if (::mkdir(name.c_str(), 0777) == 0) return;
  const int err = errno;
  struct stat info;
  if (err == EEXIST && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
  RaiseIoError(err, name);
}

}  // namespace lorvana
