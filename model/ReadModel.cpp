#include "model/ReadModel.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "model/Errors.h"
#include "model/ExtensionStatement.h"
#include "model/Files.h"
#include "model/FloatFaults.h"
#include "model/Numbers.h"
#include "model/ReadExtension.h"

namespace lorvana {

namespace {

constexpr int EndOfFile = -1;
constexpr unsigned char CtrlZ = 26;

// What is being read, for the detail line of an error: "x coordinate of
// node 3" is {"x coordinate of node", 3}.
struct Field {
  const char* what;
  int64_t index = 0;
  std::string Describe() const {
    return index > 0 ? std::string(what) + " " + std::to_string(index) : std::string(what);
  }
};

// The two kinds of number field, each with the longest token it takes.
struct NumberKind {
  const char* name;
  const char* withArticle;
  std::size_t maxLength;
};
constexpr NumberKind IntegerField{"integer", "an integer", MaxIntegerToken};
constexpr NumberKind RealField{"real number", "a real number", MaxRealToken};

// A token longer than this is shown by its start alone: a file of megabytes
// of digits must not give a line of megabytes.
constexpr std::size_t LongestShownToken = 80;
constexpr std::size_t ShownStart = 40;

// The model file as a stream of bytes. Ctrl-Z ends the file wherever it
// stands; after it nothing more is read. What the user should hear about
// without the run failing goes to `notes`.
class ModelFile {
 public:
  ModelFile(const std::string& name, std::vector<std::string>& notes) : file_(name, File::Mode::Read), notes_(notes) {}

  int Peek() {
    if (pos_ == end_ && !Fill()) return EndOfFile;
    return static_cast<unsigned char>(buffer_[pos_]);
  }

  void Advance() {
    if (buffer_[pos_] == '\n') ++line_;
    ++pos_;
  }

  // Reads one number's token: skips bytes of code 32 or less, then takes the
  // bytes of code 33 and above. The byte that ends the token stays unread.
  // Empty at the end of the file. A run of more bytes than the kind of field
  // takes is a malformed number: read as two numbers, it would shift every
  // field after it without a word.
  std::string_view Token(const NumberKind& kind, const Field& field) {
    int c;
    while ((c = Peek()) != EndOfFile && c <= 32) Advance();
    tokenLine_ = line_;
    token_.clear();
    while (token_.size() <= kind.maxLength && (c = Peek()) != EndOfFile && c > 32) {
      token_.push_back(static_cast<char>(c));
      Advance();
    }
    if (!tokenSeen_ && startsWithMark_) StartsWithByteOrderMark(field);
    tokenSeen_ = true;
    if (token_.size() > kind.maxLength) TooLong(kind, field);
    if (token_.empty()) {
      Missing(field);
    } else {
      lastTokenLine_ = tokenLine_;
    }
    return token_;
  }

  int32_t ReadInteger(const Field& field) {
    std::string_view token = Token(IntegerField, field);
    int32_t value = 0;
    if (!token.empty() && !ParseInteger(token, value)) Malformed(token, IntegerField, field);
    return value;
  }

  double ReadReal(const Field& field) {
    std::string_view token = Token(RealField, field);
    double value = 0;
    if (token.empty()) return value;
    switch (ParseReal(token, value)) {
      case RealStatus::Ok: break;
      case RealStatus::Malformed: Malformed(token, RealField, field);
      case RealStatus::Overflow:
        throw EOverflow(Where() + "\"" + std::string(token) + "\" is beyond the range of doubles (" +
                        field.Describe() + ")");
    }
    return value;
  }

  // Discards the rest of the line, its line feed included. A lone CR does
  // not end a line.
  void EndOfRecord() {
    int c;
    while ((c = Peek()) != EndOfFile) {
      Advance();
      if (c == '\n') return;
    }
  }

  // Once the bars are read, a file that ends is no longer worth a word:
  // loads and restraint codes left out read as 0 by design.
  void BarsAreRead() { noteAnEnd_ = false; }

  void Close() { file_.Close(); }

  // The rest of the file, from the next byte on, and the line it starts on.
  std::string Rest() {
    std::string rest;
    while (Peek() != EndOfFile) {
      rest.append(buffer_ + pos_, end_ - pos_);
      pos_ = end_;
    }
    return rest;
  }
  int64_t Line() const { return line_; }
  const std::string& Name() const { return file_.Name(); }

  std::string Where() const { return file_.Name() + ", line " + std::to_string(tokenLine_) + ": "; }

 private:
  bool Fill() {
    if (ended_) return false;
    pos_ = 0;
    end_ = file_.Read(buffer_, sizeof buffer_);
    for (std::size_t k = 0; k < end_; ++k) {
      if (static_cast<unsigned char>(buffer_[k]) == CtrlZ) {
        end_ = k;
        ended_ = true;
        break;
      }
    }
    if (end_ == 0) ended_ = true;
    if (!filled_) startsWithMark_ = std::string_view(buffer_, end_).substr(0, ByteOrderMark.size()) == ByteOrderMark;
    filled_ = true;
    if (!lineFeedSeen_) lineFeedSeen_ = std::memchr(buffer_, '\n', end_) != nullptr;
    if (!carriageReturnSeen_) carriageReturnSeen_ = std::memchr(buffer_, '\r', end_) != nullptr;
    return end_ > 0;
  }

  // The positional blocks are 8-bit text, so the mark is not skipped: it
  // makes the first number malformed, and the message says why, since a
  // terminal or the window shows the mark as nothing at all.
  [[noreturn]] void StartsWithByteOrderMark(const Field& field) const {
    throw EInOutError(InvalidNumericInput, Where() + "the file starts with a UTF-8 byte-order mark (bytes EF BB BF), "
                                                     "which is not part of a number (" + field.Describe() +
                                                     "); save the file without it");
  }

  [[noreturn]] void Malformed(std::string_view token, const NumberKind& kind, const Field& field) const {
    throw EInOutError(InvalidNumericInput, Where() + "\"" + std::string(token) + "\" is not a valid " + kind.name +
                                               " (" + field.Describe() + ")");
  }

  // Reads a little further, to show the token as written where it is short
  // enough to show.
  [[noreturn]] void TooLong(const NumberKind& kind, const Field& field) {
    int c;
    while (token_.size() <= LongestShownToken && (c = Peek()) != EndOfFile && c > 32) {
      token_.push_back(static_cast<char>(c));
      Advance();
    }
    if (token_.size() > LongestShownToken) token_.replace(ShownStart, std::string::npos, "...");
    throw EInOutError(InvalidNumericInput, Where() + "\"" + token_ + "\" is too long for " + kind.withArticle +
                                               ", which takes at most " + std::to_string(kind.maxLength) +
                                               " characters (" + field.Describe() + ")");
  }

  // The first number the file does not have, while it matters. A file whose
  // lines end in CR alone reads as one line, of which only the first record
  // is read: it ends here too, and that is the reason to give.
  void Missing(const Field& field) {
    if (!noteAnEnd_) return;
    noteAnEnd_ = false;
    if (lastTokenLine_ == 0) {
      notes_.push_back(file_.Name() + " holds no numbers: the model has no nodes and no bars");
      return;
    }
    if (carriageReturnSeen_ && !lineFeedSeen_) {
      notes_.push_back(file_.Name() + ": its lines end in a carriage return alone, which does not end a line, so "
                                      "the file reads as one line and only its first record counts");
    }
    notes_.push_back(file_.Name() + " ends after line " + std::to_string(lastTokenLine_) + ": the " +
                     field.Describe() + " and every number after it read as 0");
  }

  File file_;
  char buffer_[1 << 16];
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  int64_t line_ = 1;
  int64_t tokenLine_ = 1;
  int64_t lastTokenLine_ = 0;  // 0 until a number is read
  bool lineFeedSeen_ = false;
  bool carriageReturnSeen_ = false;
  bool noteAnEnd_ = true;
  bool filled_ = false;
  bool startsWithMark_ = false;
  bool tokenSeen_ = false;
  std::vector<std::string>& notes_;
  std::string token_;
};

void CheckReference(int32_t bar, const char* noun, const char* nouns, int32_t value, int32_t count) {
  if (value >= 1 && value <= count) return;
  throw EModelError("Bar " + std::to_string(bar) + " refers to " + noun + " " + std::to_string(value) +
                    ", but the model has " + Counted(count, noun, nouns));
}

// A coordinate difference over the bar's length. A zero length stops the
// run at the division, as the floating-point unit would.
double DirectionCosine(double difference, double length, const std::string& where, int32_t b, int32_t i,
                       int32_t j) {
  if (length == 0) {
    RaiseDivisionFault(difference, where + "bar " + std::to_string(b) + " has no length: its nodes " +
                                       std::to_string(i) + " and " + std::to_string(j) + " stand at the same point");
  }
  return difference / length;
}

}  // namespace

void CheckBarReferences(const ModelStore& store, int32_t b, int32_t i, int32_t j, int32_t property) {
  CheckReference(b, "node", "nodes", i, store.NodeCount);
  CheckReference(b, "node", "nodes", j, store.NodeCount);
  CheckReference(b, "property", "properties", property, store.PropertyCount);
}

void ComputeBarGeometry(const ModelStore& store, int32_t b, int32_t i, int32_t j, BarData& bar,
                        const std::string& where) {
  // The coordinates are finite, so a length that is not is an overflow.
  bar.Length = BarLength(store.NodeX[i], store.NodeY[i], store.NodeX[j], store.NodeY[j]);
  if (!std::isfinite(bar.Length)) {
    throw EOverflow(where + "the length of bar " + std::to_string(b) + " is beyond the range of doubles");
  }
  bar.Cos = DirectionCosine(store.NodeX[j] - store.NodeX[i], bar.Length, where, b, i, j);
  bar.Sin = DirectionCosine(store.NodeY[j] - store.NodeY[i], bar.Length, where, b, i, j);
}

double BarLength(double xi, double yi, double xj, double yj) {
  double dx = xi - xj;
  double dy = yi - yj;
  double x2 = dx * dx;
  double y2 = dy * dy;
  return std::sqrt(x2 + y2);
}

void ReadModel(ModelStore& store, const std::string& inputName) {
  FloatEnvironment environment;
  store.ReadNotes.clear();
  ModelFile in(inputName, store.ReadNotes);

  store.PropertyCount = in.ReadInteger({"property count"});
  in.EndOfRecord();
  RequireMemoryFor(store.PropertyCount, 0, 0, store.Outputs);
  store.SectionProperty.Resize(store.PropertyCount);
  for (int32_t k = 1; k <= store.PropertyCount; ++k) {
    SectionRecord& p = store.SectionProperty[k];
    p.p1 = in.ReadReal({"p1 of property", k});
    p.p2 = in.ReadReal({"p2 of property", k});
    p.p3 = in.ReadReal({"p3 of property", k});
    p.p4 = in.ReadReal({"p4 of property", k});
    in.EndOfRecord();
  }
  StopIfCancelled(store);

  store.NodeCount = in.ReadInteger({"node count"});
  store.BarCount = in.ReadInteger({"bar count"});
  in.EndOfRecord();
  RequireMemoryFor(store.PropertyCount, store.NodeCount, store.BarCount, store.Outputs);
  store.NodeX.Resize(store.NodeCount);
  store.NodeY.Resize(store.NodeCount);
  store.BarStartNode.Resize(store.BarCount);
  store.BarEndNode.Resize(store.BarCount);
  store.BarRecord.Resize(store.BarCount);
  store.NodalLoads.Resize(store.NodeCount, 3);
  store.NodalRestraints.Resize(store.NodeCount, 3);

  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    store.NodeX[n] = in.ReadReal({"x coordinate of node", n});
    store.NodeY[n] = in.ReadReal({"y coordinate of node", n});
    in.EndOfRecord();
  }
  StopIfCancelled(store);

  for (int32_t b = 1; b <= store.BarCount; ++b) {
    int32_t i = store.BarStartNode[b] = in.ReadInteger({"start node of bar", b});
    int32_t j = store.BarEndNode[b] = in.ReadInteger({"end node of bar", b});
    BarData& bar = store.BarRecord[b];
    bar.PropertyIndex = in.ReadInteger({"property index of bar", b});
    CheckBarReferences(store, b, i, j, bar.PropertyIndex);
    ComputeBarGeometry(store, b, i, j, bar, in.Where());
    in.EndOfRecord();
  }
  in.BarsAreRead();
  StopIfCancelled(store);

  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    store.NodalLoads(n, 1) = in.ReadReal({"moment about X at node", n});
    store.NodalLoads(n, 2) = in.ReadReal({"moment about Y at node", n});
    store.NodalLoads(n, 3) = in.ReadReal({"force along Z at node", n});
    in.EndOfRecord();
  }
  StopIfCancelled(store);

  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    store.NodalRestraints(n, 1) = in.ReadReal({"restraint of rotation about X at node", n});
    store.NodalRestraints(n, 2) = in.ReadReal({"restraint of rotation about Y at node", n});
    store.NodalRestraints(n, 3) = in.ReadReal({"restraint of translation along Z at node", n});
    in.EndOfRecord();
  }

  StopIfCancelled(store);
  const int64_t restLine = in.Line();
  ReadExtension(store, in.Name(), restLine, in.Rest());
  in.Close();
}

}  // namespace lorvana
