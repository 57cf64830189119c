#include "export/Results.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <sys/stat.h>

#include "export/Export.h"
#include "model/Errors.h"
#include "model/Files.h"

namespace lorvana {

Extremes FindExtremes(const ModelStore& store) {
  Extremes e;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    const double w = store.Displacements[3 * int64_t{n}];
    if (std::fabs(w) > std::fabs(e.displacementZ)) {
      e.displacementZ = w;
      e.displacementNode = n;
    }
    const double r = store.Reactions(n, 3);
    if (std::fabs(r) > std::fabs(e.reactionZ)) {
      e.reactionZ = r;
      e.reactionNode = n;
    }
  }
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const double ends[2] = {MomentAtStart(store, b), MomentAtEnd(store, b)};
    const int32_t nodes[2] = {store.BarStartNode[b], store.BarEndNode[b]};
    for (int end = 0; end < 2; ++end) {
      if (std::fabs(ends[end]) > std::fabs(e.moment)) {
        e.moment = ends[end];
        e.momentBar = b;
        e.momentNode = nodes[end];
      }
    }
    const double t = store.EndForces(b, 1);
    if (std::fabs(t) > std::fabs(e.torsion)) {
      e.torsion = t;
      e.torsionBar = b;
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
  OutputFile file(name);
  file.Write(text);
  file.Finish();
}

void MakeFolder(const std::string& name) {
  if (::mkdir(name.c_str(), 0777) == 0) return;
  const int err = errno;
  struct stat info;
  if (err == EEXIST && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
  RaiseIoError(err, name);
}

}  // namespace lorvana
