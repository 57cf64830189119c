// Reading whole model files: the record rules, the end of the file, the
// failures and their messages.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

#include "model/Errors.h"
#include "model/ReadModel.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::TempFolder;

const std::string Example = std::string(LORVANA_EXAMPLES) + "/example.txt";

// Reads `text` as a model file and returns the store.
ModelStore ReadText(const std::string& text) {
  TempFolder folder;
  ModelStore store;
  ReadModel(store, folder.Write("model.txt", text));
  return store;
}

// The message of the failure that reading `text` ends with, or "" if none.
std::string FailureOf(const std::string& text) {
  // Any Exception is caught, so both input failures and model failures return their message. Other
  // thrown types pass on to the test.
  try {
    ReadText(text);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

void ExpectExampleModel(const ModelStore& s) {
  ASSERT_EQ(s.PropertyCount, 1);
  EXPECT_EQ(s.SectionProperty[1].p1, 2.0e7);
  EXPECT_EQ(s.SectionProperty[1].p2, 0.001);
  EXPECT_EQ(s.SectionProperty[1].p3, 8.0e6);
  EXPECT_EQ(s.SectionProperty[1].p4, 0.002);
  ASSERT_EQ(s.NodeCount, 3);
  ASSERT_EQ(s.BarCount, 2);
  EXPECT_EQ(s.NodeX[1], 0.0);
  EXPECT_EQ(s.NodeX[2], 4.0);
  EXPECT_EQ(s.NodeX[3], 8.0);
  EXPECT_EQ(s.NodeY[3], 0.0);
  EXPECT_EQ(s.BarStartNode[2], 2);
  EXPECT_EQ(s.BarEndNode[2], 3);
  EXPECT_EQ(s.BarRecord[2].PropertyIndex, 1);
  EXPECT_EQ(s.BarRecord[1].Length, 4.0);
  EXPECT_EQ(s.BarRecord[1].Cos, 1.0);
  EXPECT_EQ(s.BarRecord[1].Sin, 0.0);
  EXPECT_EQ(s.NodalLoads(2, 3), -10.0);
  // The loads also form one equation list with three entries per node. Node 2, direction 3 is
  // entry (2 − 1) × 3 + 3 = 6.
  EXPECT_EQ(s.NodalLoads[6], -10.0);  // the same entry in the equation view
  EXPECT_EQ(s.NodalLoads(2, 1), 0.0);
  // Restraints use the same numbering, entries 1 to 9. Only node 2's entries 4 to 6 are 1, free,
  // and every other entry is 0, fixed.
  for (int e = 1; e <= 9; ++e) EXPECT_EQ(s.NodalRestraints[e], (e >= 4 && e <= 6) ? 1.0 : 0.0) << e;
}

TEST(ReadModel, ReadsTheExample) { ExpectExampleModel(ReadText(test::ReadBytes(Example))); }

// Line ends, blank lines, split records and trailing text all read the same
// model as the plain example.
TEST(ReadModel, LayoutVariantsReadTheSameModel) {
  // When a record runs short, the reader takes the rest from the next line. It drops the remainder
  // of the line a record ends on, so "999 999", "777" and "5 5 5" are never read. In the last
  // layout, "$1", "0x2" and "x1" read as 1, 2 and 1, and a lone "." reads as 0.
  const std::string layouts[] = {
      // CR LF line ends
      "1\r\n2.0E7 0.001 8.0E6 0.002\r\n3 2\r\n0 0\r\n4 0\r\n8 0\r\n1 2 1\r\n2 3 1\r\n"
      "0 0 0\r\n0 0 -10\r\n0 0 0\r\n0 0 0\r\n1 1 1\r\n0 0 0\r\n",
      // blank lines and tabs between records, words after the numbers
      "1 property\n\n\n2.0E7\t0.001 8.0E6 0.002 steel, say\n3 2 nodes and bars\n\n0 0\n4 0 middle\n8 0\n"
      "1 2 1 left\n2 3 1 right\n0 0 0\n0 0 -10 the load\n0 0 0\n0 0 0 fixed\n1 1 1 free\n0 0 0\n",
      // a record split over two lines; the rest of the second line is discarded
      "1\n2.0E7 0.001\n8.0E6 0.002 999 999\n3\n2\n0\n0 777\n4 0\n8 0\n1 2\n1 5 5 5\n2 3 1\n"
      "0 0 0\n0 0 -10\n0 0 0\n0 0 0\n1 1 1\n0 0 0",
      // no line end after the last record, and text that is never read after it
      "1\n2.0E7 0.001 8.0E6 0.002\n3 2\n0 0\n4 0\n8 0\n1 2 1\n2 3 1\n0 0 0\n0 0 -10\n0 0 0\n"
      "0 0 0\n1 1 1\n0 0 0\nthis is $$ not read 1,5\n",
      // numbers in other spellings
      "$1\n2E7 1E-3 8E+6 .002\n+3 0x2\n0. -0\n4.0 0e0\n8 .\n1 2 1\n2 3 x1\n0 0 0\n0 0 -1E1\n0 0 0\n0 0 0\n1 1 1\n0 0 0\n",
  };
  for (const std::string& text : layouts) {
    SCOPED_TRACE(text);
    ExpectExampleModel(ReadText(text));
  }
}

// The file stops after block 6, so no restraint block is read. Every code reads as 0, which fixes
// the degree of freedom.
TEST(ReadModel, FileThatEndsEarlyReadsZeros) {
  // Ends after the loads: every restraint code reads as 0, so all is fixed.
  ModelStore s = ReadText("1\n2.0E7 0.001 8.0E6 0.002\n3 2\n0 0\n4 0\n8 0\n1 2 1\n2 3 1\n0 0 0\n0 0 -10\n0 0 0\n");
  EXPECT_EQ(s.NodalLoads(2, 3), -10.0);
  for (int e = 1; e <= 9; ++e) EXPECT_EQ(s.NodalRestraints[e], 0.0);

  // Ends inside the node block.
  s = ReadText("1\n1 1 1 1\n2 0\n5 6\n");
  // The node count is 2 but only node 1's coordinates are present, so node 2 sits at the origin.
  EXPECT_EQ(s.NodeX[1], 5.0);
  EXPECT_EQ(s.NodeY[1], 6.0);
  EXPECT_EQ(s.NodeX[2], 0.0);
  EXPECT_EQ(s.NodeY[2], 0.0);
}

TEST(ReadModel, EmptyFileGivesAnEmptyModel) {
  // A file that is empty, holds only blanks and line ends, or holds a lone Ctrl-Z byte ends before
  // its first number, so every count stays 0.
  for (const char* text : {"", "\n\n  \t\r\n", "\x1a"}) {
    ModelStore s = ReadText(text);
    EXPECT_EQ(s.PropertyCount, 0);
    EXPECT_EQ(s.NodeCount, 0);
    EXPECT_EQ(s.BarCount, 0);
  }
}

TEST(ReadModel, CtrlZEndsTheFile) {
  const std::string head = "1\n2.0E7 0.001 8.0E6 0.002\n3 2\n0 0\n4 0\n8 0\n1 2 1\n2 3 1\n";
  // In the text after a record: what follows is never reached.
  ModelStore s = ReadText(head + "0 0 0\n0 0 -10 load \x1a rest\n0 0 0\n0 0 0\n1 1 1\n0 0 0\n");
  EXPECT_EQ(s.NodalLoads(2, 3), -10.0);
  // In the example, node 2's restraints are 1. Here the Ctrl-Z inside block 6 ends the file, so
  // the restraint block reads as 0.
  EXPECT_EQ(s.NodalRestraints(2, 1), 0.0);
  // Inside a token: the token ends there.
  s = ReadText(head + "0 0 0\n0 0 -12\x1a" "34\n");
  // The token "-12" ends at the Ctrl-Z and "34" is never read. Node 3's load comes after and reads
  // 0.
  EXPECT_EQ(s.NodalLoads(2, 3), -12.0);
  EXPECT_EQ(s.NodalLoads(3, 3), 0.0);
}

TEST(ReadModel, LoneCarriageReturnIsNotALineEnd) {
  // The whole file is one line: after the property count, all of it is
  // discarded as the rest of that line, and everything reads as 0.
  ModelStore s = ReadText("1\r2.0E7 0.001 8.0E6 0.002\r3 2\r0 0\r4 0\r8 0\r1 2 1\r2 3 1\r");
  EXPECT_EQ(s.PropertyCount, 1);
  // Only the property count 1 is read, and its "line" runs to the end of the file. Property 1's p1
  // and every count after it therefore read as 0.
  EXPECT_EQ(s.SectionProperty[1].p1, 0.0);
  EXPECT_EQ(s.NodeCount, 0);
  EXPECT_EQ(s.BarCount, 0);
}

TEST(ReadModel, TokensLongerThanTheirFieldTakesAreMalformed) {
  const std::string example = test::ReadBytes(Example);
  std::string longLoad = example;
  // "-10.0" becomes "-1.", 62 zeros and "E1": 67 characters for the same value, three past the 64
  // a real may take.
  longLoad.replace(longLoad.find("-10.0"), 5, "-1." + std::string(62, '0') + "E1");
  const struct {
    const char* name;
    std::string text;
    std::string detail;  // after "model.txt, line "
  } cases[] = {
      // Read as 32 digits and then "0", this was one node and no bars.
      {"33 digits of an integer", "0\n" + std::string(31, '0') + "10 9\n7 8\n",
       "2: \"" + std::string(31, '0') + "10\" is too long for an integer, which takes at most 32 characters "
       "(node count)"},
      {"65 characters of a real", "0\n1 0\n" + std::string(64, '0') + "5\n",
       "3: \"" + std::string(64, '0') + "5\" is too long for a real number, which takes at most 64 characters "
       "(x coordinate of node 1)"},
      // The example's load written out: read as "-1.000…" and "0…0E1" it
      // moved the middle node a tenth as far.
      {"the example's load in 67 characters", longLoad,
       "10: \"-1." + std::string(62, '0') + "E1\" is too long for a real number, which takes at most 64 "
       "characters (force along Z at node 2)"},
      // A megabyte of digits: the start of it, enough to know it again.
      {"a megabyte of digits", std::string(1 << 20, '7'),
       "1: \"" + std::string(40, '7') + "...\" is too long for an integer, which takes at most 32 characters "
       "(property count)"},
      {"ended by Ctrl-Z one past the limit", "0\n1 0\n" + std::string(65, '1') + "\x1a" "5\n",
       "3: \"" + std::string(65, '1') + "\" is too long for a real number, which takes at most 64 characters "
       "(x coordinate of node 1)"},
  };
  // Each case fails with code InvalidNumericInput and a fixed message. The detail names the file,
  // the line, the quoted token, the field's limit and what the number was for.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string name = folder.Write("model.txt", c.text);
    ModelStore s;
    try {
      ReadModel(s, name);
      ADD_FAILURE() << "no failure";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), "Invalid numeric input");
      EXPECT_EQ(e.ErrorCode(), InvalidNumericInput);
      EXPECT_EQ(e.Detail(), name + ", line " + c.detail);
    }
  }
}

// The node count is 31 zeros and a 1, exactly 32 characters, followed by bar count 0. Each
// coordinate is exactly 64 characters: 62 zeros and "7.", then "-", 62 zeros and "8". The last is
// ended by the Ctrl-Z.
TEST(ReadModel, TokensAsLongAsTheirFieldTakesAreRead) {
  // 32 characters of an integer and 64 of a real, up to the end of the
  // file or up to a Ctrl-Z.
  ModelStore s = ReadText("0\n" + std::string(31, '0') + "1 0\n" + std::string(62, '0') + "7. -" +
                          std::string(62, '0') + "8\x1a");
  EXPECT_EQ(s.NodeCount, 1);
  EXPECT_EQ(s.NodeX[1], 7.0);
  EXPECT_EQ(s.NodeY[1], -8.0);
  // Bytes of 128 and above are ordinary token characters.
  EXPECT_EQ(FailureOf("0\n1 0\n1\xa0" "5 0\n"), "Invalid numeric input");
}

// ------------------------------------------------ what is worth a warning

TEST(ReadModel, NotesAFileCutShortBeforeItsBarsOrWithLoneCarriageReturns) {
  const std::string props = "1\n2.0E7 0.001 8.0E6 0.002\n";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> notes;  // each after "model.txt"
  } cases[] = {
      {"the example", test::ReadBytes(Example), {}},
      {"no restraints: every degree of freedom fixed", props + "3 2\n0 0\n4 0\n8 0\n1 2 1\n2 3 1\n", {}},
      {"no bars to read", "0\n2 0\n0 0\n1 0\n", {}},
      {"CR LF line ends", "0\r\n2 0\r\n0 0\r\n1 0\r\n", {}},
      {"lone CRs in notes, line feeds too", "0 a\rb\n2 0\n0 0\n1 0\n", {}},
      {"empty", "", {" holds no numbers: the model has no nodes and no bars"}},
      {"blanks only", " \r\n\t\r\r", {" holds no numbers: the model has no nodes and no bars"}},
      {"Ctrl-Z first", "\x1a" "1\n1 1 1 1\n", {" holds no numbers: the model has no nodes and no bars"}},
      {"ends inside the coordinates, no bars", "0\n2 0\n1 1\n",
       {" ends after line 3: the x coordinate of node 2 and every number after it read as 0"}},
      {"ends after the property count", "2 properties\n",
       {" ends after line 1: the p1 of property 1 and every number after it read as 0"}},
      {"lone CRs only", "1\r2.0E7 0.001 8.0E6 0.002\r3 2\r0 0\r4 0\r8 0\r1 2 1\r2 3 1\r",
       {": its lines end in a carriage return alone, which does not end a line, so the file reads as one line "
        "and only its first record counts",
        " ends after line 1: the p1 of property 1 and every number after it read as 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string name = folder.Write("model.txt", c.text);
    std::vector<std::string> expected;
    // Each expected note is the file's full path followed by the case's text. These reads produce
    // notes but still succeed.
    for (const std::string& note : c.notes) expected.push_back(name + note);
    ModelStore s;
    ReadModel(s, name);
    EXPECT_EQ(s.ReadNotes, expected);
  }
}

TEST(ReadModel, NotesAreThoseOfTheLastFileAndSurviveAFailure) {
  TempFolder folder;
  // The file stops after the node coordinates, so bar 1's start node reads 0 and the read fails.
  // The note explaining why is still kept in the store.
  const std::string cut = folder.Write("cut.txt", "1\n2.0E7 0.001 8.0E6 0.002\n3 2\n0 0\n4 0\n8 0\n");
  ModelStore s;
  // The bar that the file cut short refers to node 0: the note tells why.
  EXPECT_THROW(ReadModel(s, cut), EModelError);
  EXPECT_EQ(s.ReadNotes,
            std::vector<std::string>{cut + " ends after line 6: the start node of bar 1 and every number after it read as 0"});
  ReadModel(s, Example);
  EXPECT_TRUE(s.ReadNotes.empty());
}

// Bar 1 runs from (0, 0) to (3, 4): length √(9 + 16) = 5, Cos 3 / 5 = 0.6 and Sin 4 / 5 = 0.8. Bar
// 2 joins the same nodes the other way, so both signs flip and the length stays 5.
TEST(ReadModel, DerivesBarGeometryInBothDirections) {
  ModelStore s = ReadText("1\n1 1 1 1\n2 2\n0 0\n3 4\n1 2 1\n2 1 1\n");
  EXPECT_EQ(s.BarRecord[1].Length, 5.0);
  EXPECT_EQ(s.BarRecord[1].Cos, 0.6);
  EXPECT_EQ(s.BarRecord[1].Sin, 0.8);
  EXPECT_EQ(s.BarRecord[2].Length, 5.0);
  EXPECT_EQ(s.BarRecord[2].Cos, -0.6);
  EXPECT_EQ(s.BarRecord[2].Sin, -0.8);
}

// The second file has two nodes and one bar. Its loads are "5 6 7" and "8 9 10", so node 2 along Z
// takes 10, and its single restraint line frees node 1 along Z. Node 2 at (0, 2) makes bar 1 point
// along y, so Sin is 1.
TEST(ReadModel, SecondSmallerModelReplacesTheFirst) {
  TempFolder folder;
  ModelStore s;
  ReadModel(s, Example);
  ReadModel(s, folder.Write("small.txt", "1\n1 1 1 1\n2 1\n0 0\n0 2\n1 2 1\n5 6 7\n8 9 10\n0 0 1\n"));
  EXPECT_EQ(s.NodeCount, 2);
  EXPECT_EQ(s.BarCount, 1);
  EXPECT_EQ(s.BarRecord[1].Sin, 1.0);
  EXPECT_EQ(s.NodalLoads(2, 3), 10.0);
  EXPECT_EQ(s.NodalRestraints(1, 3), 1.0);
}

struct FailureCase {
  const char* name;
  std::string text;
  std::string message;
};

// As the case names say, squaring 1e-170 gives 0 in doubles, leaving a zero length to divide by.
// 1e308 − (−1e308) and the square of 1e200 overflow. Coincident ends give 0 / 0. 2147483648 is one
// past the largest 32-bit signed integer.
TEST(ReadModel, MalformedAndOutOfRangeInput) {
  const std::string props = "1\n2.0E7 0.001 8.0E6 0.002\n";
  const FailureCase cases[] = {
      {"comma in a real", props + "3 2\n1,5 0\n", "Invalid numeric input"},
      {"real as the bar count", props + "3 2.0\n", "Invalid numeric input"},
      {"words where a number belongs", "one property\n", "Invalid numeric input"},
      {"lone sign", props + "3 2\n- 0\n", "Invalid numeric input"},
      {"exponent without digits", props + "3 2\n1E 0\n", "Invalid numeric input"},
      {"integer beyond 32 bits", "2147483648\n", "Invalid numeric input"},
      {"real beyond the double range", props + "1 0\n1e400 0\n", "Floating point overflow"},
      {"bar with both ends at one point", props + "2 1\n1 1\n1 1\n1 2 1\n", "Invalid floating point operation"},
      {"bar to itself", props + "1 1\n0 0\n1 1 1\n", "Invalid floating point operation"},
      {"bar too short to have a length", props + "2 1\n0 0\n1e-170 0\n1 2 1\n", "Floating point division by zero"},
      {"bar too long to have a length", props + "2 1\n-1e308 0\n1e308 0\n1 2 1\n", "Floating point overflow"},
      {"square of a length beyond range", props + "2 1\n0 0\n0 1e200\n1 2 1\n", "Floating point overflow"},
      {"end node beyond the count", props + "6 4\n0 0\n1 0\n2 0\n3 0\n4 0\n5 0\n1 2 1\n2 3 1\n3 4 1\n4 9 1\n",
       "Bar 4 refers to node 9, but the model has 6 nodes"},
      {"start node zero", props + "2 1\n0 0\n1 0\n0 2 1\n", "Bar 1 refers to node 0, but the model has 2 nodes"},
      {"negative node", props + "1 1\n0 0\n-1 1 1\n", "Bar 1 refers to node -1, but the model has 1 node"},
      {"property beyond the count", props + "2 1\n0 0\n1 0\n1 2 2\n",
       "Bar 1 refers to property 2, but the model has 1 property"},
      {"no properties at all", "0\n2 1\n0 0\n1 0\n1 2 1\n", "Bar 1 refers to property 1, but the model has 0 properties"},
  };
  for (const FailureCase& c : cases) {
    EXPECT_EQ(FailureOf(c.text), c.message) << c.name;
  }
}

TEST(ReadModel, LeavesTheFloatingPointEnvironmentAsFound) {
  // A bar too long to measure overflows inside the reader; the caller's
  // rounding mode and flags come back untouched all the same.
  const std::string text = "1\n1 1 1 1\n2 1\n-1e308 0\n1e308 0\n1 2 1\n";
  // Flags are cleared and rounding set downward first, so any flag or mode change the reader left
  // behind would show.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_DOWNWARD);
  std::string message = FailureOf(text);
  int flags = std::fetestexcept(FE_ALL_EXCEPT);
  int rounding = std::fegetround();
  // Round-to-nearest is restored before the checks, so later tests run in the default mode
  // whatever the outcome.
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(message, "Floating point overflow");
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(rounding, FE_DOWNWARD);
}

TEST(ReadModel, FailureLeavesWhatWasReadAndSaysWhere) {
  TempFolder folder;
  std::string name = folder.Write("bad.txt", "1\n2.0E7 0.001 8.0E6 0.002\n3 2\n0 0\n4 1,5\n");
  ModelStore s;
  try {
    ReadModel(s, name);
    FAIL() << "no failure";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), 106);
    EXPECT_EQ(e.Detail(), name + ", line 5: \"1,5\" is not a valid real number (y coordinate of node 2)");
  }
  EXPECT_EQ(s.NodeCount, 3);
  EXPECT_EQ(s.NodeX[2], 4.0);
}

TEST(ReadModel, ModelTooLargeForMemoryIsRefusedAtOnce) {
  // Counts of 2000000000 properties, nodes or bars, and 30000000 nodes with no bars, are each
  // refused with a message starting with this text.
  const std::string texts[] = {"1\n1 1 1 1\n2000000000 1\n", "2000000000\n", "0\n1 2000000000\n",
                               "1\n1 1 1 1\n30000000 0\n"};
  for (const std::string& text : texts) {
    try {
      ReadText(text);
      ADD_FAILURE() << text << ": no failure";
    } catch (const EModelError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("The model is too large for this computer's memory", 0), 0u) << e.what();
    }
  }
}

struct OpenCase {
  const char* name;
  std::string path;  // relative to a scratch folder
  int errorCode;
  const char* message;
};

TEST(ReadModel, OpenFailuresMapToTheirMessages) {
  TempFolder folder;
  folder.Write("file.txt", "0\n");
  // sub is a real folder, so opening it as a file gives code 5. The wildcard names give code 123
  // with only the generic text.
  mkdir(folder.PathOf("sub").c_str(), 0755);
  const OpenCase cases[] = {
      {"missing file", "missing.txt", 2, "File not found"},
      {"missing folder", "nowhere/model.txt", 3, "Invalid filename"},
      {"file used as a folder", "file.txt/model.txt", 3, "Invalid filename"},
      {"a folder", "sub", 5, "File access denied"},
      {"wildcard", "*.*", 123, "I/O error 123"},
      {"question mark", "model?.txt", 123, "I/O error 123"},
  };
  for (const OpenCase& c : cases) {
    ModelStore s;
    try {
      ReadModel(s, folder.PathOf(c.path));
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode(), c.errorCode) << c.name;
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
  }
}

TEST(ReadModel, UnreadableFileIsAccessDenied) {
  TempFolder folder;
  // The folder is opened to others and the file given mode 0. The check runs inside
  // test::AsOrdinaryUser and passes only if the read fails with "File access denied".
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
  std::string name = folder.Write("secret.txt", "0\n");
  ASSERT_EQ(chmod(name.c_str(), 0), 0);
  EXPECT_TRUE(test::AsOrdinaryUser([&] {
    ModelStore s;
    try {
      ReadModel(s, name);
    } catch (const EInOutError& e) {
      return e.Message() == "File access denied";
    }
    return false;
  }));
}

TEST(ReadModel, RelativeNamesResolveAgainstTheCurrentDirectory) {
  TempFolder folder;
  folder.Write("model.txt", test::ReadBytes(Example));
  // The working directory is saved, the read uses the bare name from inside the folder, and the
  // directory is restored before the node count is checked.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(folder.Path().c_str()), 0);
  ModelStore s;
  EXPECT_NO_THROW(ReadModel(s, "model.txt"));
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(s.NodeCount, 3);
}

// A full stop is added only when the last character sorts after "." in byte order. "d", "3" and
// "?" get one; ".", "!" and an empty text get none.
TEST(Messages, DisplayTextAddsTheFullStop) {
  EXPECT_EQ(DisplayText("File not found"), "File not found.");
  EXPECT_EQ(DisplayText("I/O error 123"), "I/O error 123.");
  EXPECT_EQ(DisplayText("Done."), "Done.");
  EXPECT_EQ(DisplayText("What?"), "What?.");  // "?" sorts after "."
  EXPECT_EQ(DisplayText("Odd!"), "Odd!");     // "!" sorts before "."
  EXPECT_EQ(DisplayText(""), "");
  EXPECT_EQ(IoErrorMessage(106), "Invalid numeric input");
  EXPECT_EQ(IoErrorMessage(112), "I/O error 112");
}

// Each raised value is handled twice. CurrentFailure, called from inside catch (...), turns it
// into an Exception with a message and a detail. RethrowAsProgramFailure throws it again as one of
// the program's types.
TEST(Messages, WhateverIsThrownEndsAsOneOfTheProgramsFailures) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    std::string message;
    std::string detail;
  } cases[] = {
      {"its own, unchanged", [] { throw EInvalidOp("node 4"); }, "Invalid floating point operation", "node 4"},
      {"memory running out", [] { throw std::bad_alloc(); }, "Out of memory", "more memory"},
      {"a standard exception", [] { throw std::logic_error("a table of the wrong size"); },
       "Unexpected internal error", "a table of the wrong size"},
      {"anything else", [] { throw 42; }, "Unexpected internal error", "no known type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What the front ends show, and what a run rethrows.
    try {
      c.raise();
    } catch (...) {
      const Exception failure = CurrentFailure();
      EXPECT_EQ(failure.Message(), c.message);
      // The detail need only contain the given text, such as "more memory" for std::bad_alloc or
      // "no known type" for a thrown int.
      EXPECT_NE(failure.Detail().find(c.detail), std::string::npos) << failure.Detail();
    }
    try {
      try {
        c.raise();
      } catch (...) {
        // The outer handlers tell the rethrown types apart, and each checks that the type matches
        // the message CurrentFailure gave. Any other type fails the test.
        RethrowAsProgramFailure();
      }
    } catch (const EInvalidOp& e) {
      EXPECT_EQ(c.message, "Invalid floating point operation");
    } catch (const EOutOfMemory& e) {
      EXPECT_EQ(c.message, "Out of memory");
    } catch (const EInternalError& e) {
      EXPECT_EQ(c.message, "Unexpected internal error");
    } catch (...) {
      ADD_FAILURE() << "not one of the program's failures";
    }
  }
}

}  // namespace
}  // namespace lorvana
