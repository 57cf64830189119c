// Reading the extension after block 7: where it starts, what each
// statement stores, and the message of every kind of mistake.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "model/Errors.h"
#include "model/ReadModel.h"
#include "slab/ReadSlab.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::TempFolder;

// Four nodes in a row, 4 apart, three bars; node 1 fixed, node 4 held
// along Z, a force of −10 at node 2.
const std::string Positional =
    "1\n"
    "2.0E7 0.001 8.0E6 0.002\n"
    "4 3\n"
    "0 0\n4 0\n8 0\n12 0\n"
    "1 2 1\n2 3 1\n3 4 1\n"
    "0 0 0\n0 0 -10\n0 0 0\n0 0 0\n"
    "0 0 0\n1 1 1\n1 1 1\n1 1 0\n";

ModelStore Read(const std::string& extension) {
  TempFolder folder;
  ModelStore store;
  ReadModel(store, folder.Write("m.txt", Positional + extension));
  return store;
}

TEST(ReadExtension, StartsOnlyAtTheMarkerAfterBlock7) {
  EXPECT_FALSE(Read("").Extension.Present);
  EXPECT_FALSE(Read("notes about the model\nCASE 2 is not read here\n").Extension.Present);
  // Another version, or none, is a note like any other.
  EXPECT_FALSE(Read("*LORVANA 2\nCASE 2\n").Extension.Present);
  EXPECT_FALSE(Read("*LORVANA\n1\nCASE 2\n").Extension.Present);
  ModelStore s = Read("notes\n  *lorvana   1   \nCASE 2 \"live\"\n");
  EXPECT_TRUE(s.Extension.Present);
  EXPECT_EQ(s.Extension.FirstLine, 20);
  EXPECT_EQ(s.Extension.CaseCount(), 2);
  // Block 6 is case 1's.
  EXPECT_EQ(s.Extension.Cases[1].NodalLoads(2, 3), -10.0);
  // A new case starts with no nodal loads: block 6's −10 at node 2 is not carried into case 2.
  EXPECT_EQ(s.Extension.Cases[2].NodalLoads(2, 3), 0.0);
  // Nothing after END is read.
  EXPECT_EQ(Read("*LORVANA 1\nEND\nWHATEVER\n").Extension.CaseCount(), 1);
}

TEST(ReadExtension, StoresEveryStatement) {
  ModelStore s = Read(
      "*LORVANA 1\r\n"
      "# a comment line\r\n"
      "units kN m\r\n"
      "NODE 2-3 0 0 -1   # before any CASE: case 1\r\n"
      "CASE 1 \"dead # not a comment\"\r\n"
      "BAR ALL UNIFORM -2.5\r\n"
      "BAR 2 LINEAR 1 3 FROM 1 TO 3\r\n"
      "CASE 2 \"live\"\r\n"
      "NODE 1,3 0.5 -0 2\r\n"
      "NODE 3 0 0 1\r\n"
      "BAR 1,3 POINT -5 AT 4\r\n"
      "BAR 2 MOMENT 3 AT 0\r\n"
      "BAR 3 TORQUE 2 AT 1.5\r\n"
      "BAR 3 TORQUE 0.5 FROM 1 TO 2\r\n"
      "BAR 1 TEMPERATURE 10 0.5 1e-5\r\n"
      "SETTLE 1 RY 0.001\r\n"
      "SPRING 2-3 W 100 RX 5\r\n"
      "SPRING 3 W 50\r\n"
      "RELEASE 2 BOTH MY\r\n"
      "RELEASE 3 END ALL\r\n"
      "MODIFY 1-2 GJ 0.15\r\n"
      "MODIFY 2 EI 0.8\r\n"
      "COMBO 1 \"ULS\" 1.35*1 + 1.5*2\r\n"
      "COMBO 2 \"SLS\" 1 * 1+0.7*2+-0.5*1\r\n"
      "STATIONS 20\r\n");
  const ModelExtension& x = s.Extension;
  EXPECT_EQ(x.ForceUnit, "kN");
  EXPECT_EQ(x.LengthUnit, "m");
  ASSERT_EQ(x.CaseCount(), 2);
  const LoadCase &dead = x.Cases[1], &live = x.Cases[2];
  EXPECT_EQ(dead.Name, "dead # not a comment");
  // Loads given before the first CASE add to block 6's case 1. Node 2 along Z has −10 from block 6
  // and −1 from NODE 2-3, giving −11, while node 3 gets −1 alone.
  EXPECT_EQ(dead.NodalLoads(2, 3), -11.0);
  EXPECT_EQ(dead.NodalLoads(3, 3), -1.0);
  // BAR ALL expands into one uniform load per bar, three here, and the LINEAR load is the fourth.
  // With no FROM and TO, the uniform load on bar 3 spans 0 to its length, 4.
  ASSERT_EQ(dead.BarLoads.size(), 4u);
  EXPECT_EQ(dead.BarLoads[2].Bar, 3);
  EXPECT_EQ(dead.BarLoads[2].From, 0.0);
  EXPECT_EQ(dead.BarLoads[2].To, 4.0);
  EXPECT_EQ(dead.BarLoads[3].Kind, BarLoadKind::Linear);
  EXPECT_EQ(dead.BarLoads[3].Value2, 3.0);
  EXPECT_EQ(dead.BarLoads[3].Line, 25);
  EXPECT_EQ(live.Name, "live");
  EXPECT_EQ(live.NodalLoads(1, 1), 0.5);
  EXPECT_TRUE(std::signbit(live.NodalLoads(1, 2)));  // a first load of -0 stays -0
  // Repeated NODE statements add: node 3 along Z has 2 from the first line and 1 from the second,
  // giving 3. Node 4 is never named in case 2 and keeps a positive zero.
  EXPECT_EQ(live.NodalLoads(3, 3), 3.0);
  EXPECT_FALSE(std::signbit(live.NodalLoads(4, 3)));
  // BAR 1,3 POINT gives two loads, one per bar. MOMENT, TORQUE with AT, TORQUE with FROM and TO,
  // and TEMPERATURE add one each, six in all. For a POINT load, From holds its position, 4 on bar
  // 3.
  ASSERT_EQ(live.BarLoads.size(), 6u);
  EXPECT_EQ(live.BarLoads[1].Bar, 3);
  EXPECT_EQ(live.BarLoads[1].From, 4.0);
  // TORQUE with AT is stored as Torque, and with FROM and TO as TorqueAlong. In TEMPERATURE the
  // second number is Depth and the third Alpha.
  EXPECT_EQ(live.BarLoads[3].Kind, BarLoadKind::Torque);
  EXPECT_EQ(live.BarLoads[4].Kind, BarLoadKind::TorqueAlong);
  EXPECT_EQ(live.BarLoads[5].Kind, BarLoadKind::Temperature);
  EXPECT_EQ(live.BarLoads[5].Depth, 0.5);
  EXPECT_EQ(live.BarLoads[5].Alpha, 1e-5);
  // SETTLE belongs to the case in force, case 2, and marks only that case. RY is the second degree
  // of freedom, so node 1's entry 2 holds 0.001. Block 7 fixes it there, as a settlement needs.
  EXPECT_TRUE(live.HasSettlements);
  EXPECT_EQ(live.Settlements(1, 2), 0.001);
  EXPECT_FALSE(dead.HasSettlements);
  // Springs are stored once for the model, not per case. W is the third degree of freedom and RX
  // the first. Node 3 gets W springs of 100 and 50 from two statements.
  EXPECT_EQ(x.Springs(2, 3), 100.0);
  EXPECT_EQ(x.Springs(3, 3), 150.0);  // springs side by side add up
  EXPECT_EQ(x.Springs(3, 1), 5.0);
  // Start actions sit in slots 1 and 2 and end actions in slots 4 and 5, with MX before MY. BOTH
  // MY sets slots 2 and 5. END ALL sets both end slots and leaves the start alone.
  EXPECT_TRUE(x.Releases[2].Released[2] && x.Releases[2].Released[5]);
  EXPECT_FALSE(x.Releases[2].Released[1] || x.Releases[2].Released[4]);
  EXPECT_TRUE(x.Releases[3].Released[4] && x.Releases[3].Released[5] && !x.Releases[3].Released[2]);
  EXPECT_FALSE(x.Releases[1].Any());
  // Modifiers default to 1.0, and each MODIFY sets only the rigidity it names. Bar 2 therefore
  // keeps GJ 0.15 after EI 0.8 is set.
  EXPECT_EQ(x.Modifiers[1].GJ, 0.15);
  EXPECT_EQ(x.Modifiers[1].EI, 1.0);
  EXPECT_EQ(x.Modifiers[2].EI, 0.8);
  EXPECT_EQ(x.Modifiers[2].GJ, 0.15);
  // Blanks around "*" and "+" are optional, "+-0.5" gives a negative factor, and a case may appear
  // in two terms. Combination 2 has factors 1, 0.7 and −0.5, the last on case 1.
  ASSERT_EQ(x.CombinationCount(), 2);
  EXPECT_EQ(x.Combinations[1].Name, "ULS");
  ASSERT_EQ(x.Combinations[2].Terms.size(), 3u);
  EXPECT_EQ(x.Combinations[2].Terms[1].Factor, 0.7);
  EXPECT_EQ(x.Combinations[2].Terms[2].Factor, -0.5);
  EXPECT_EQ(x.Combinations[2].Terms[2].Case, 1);
  EXPECT_EQ(x.Stations, 20);
}

// Bar 1 is 4 long. A position past that length only by rounding is accepted and stored as exactly
// 4.0, while 4.5 is refused in the mistakes below.
TEST(ReadExtension, PositionAtTheBarsLengthUpToRoundingIsItsEnd) {
  ModelStore s = Read("*LORVANA 1\nBAR 1 POINT 1 AT 4.000000000001\n");
  EXPECT_EQ(s.Extension.Cases[1].BarLoads[0].From, 4.0);
}

TEST(ReadExtension, MistakesNameTheLineTheTokenAndWhatWasExpected) {
  // "1-4" and sixteen more copies name each of the four nodes 17 times, one more than a list may
  // cover.
  std::string repeated = "1-4";
  for (int k = 0; k < 16; ++k) repeated += ",1-4";
  struct Case {
    std::string extension;
    std::string message;  // after "<file>, line N: "
  } cases[] = {
      {"*LORVANA 1 beta", "\"beta\" follows a complete statement; expected the end of the line"},
      {"FOO 1 2", "\"FOO\" is not a statement; expected UNITS, CASE, NODE, BAR, SETTLE, SPRING, RELEASE, MODIFY, "
                  "COMBO, STATIONS, DECK, POINT, AREA, LINE, INFLUENCE, LANE, VEHICLE, TRAFFIC or END"},
      {"BAR 1 UNIFOM -2", "\"UNIFOM\" is not a load type; expected UNIFORM, LINEAR, POINT, MOMENT, TORQUE or "
                          "TEMPERATURE"},
      {"BAR 1 UNIFORM", "the line ends where the load per length q was expected"},
      {"BAR 1 UNIFORM 1,5", "\"1,5\" is not a number; expected the load per length q"},
      {"BAR 1 UNIFORM 1e999", "\"1e999\" is beyond the range of doubles; expected the load per length q"},
      {"BAR 4 UNIFORM -2", "\"4\" names bar 4, but the model has 3 bars; expected a list of bars (such as 7, 1,4,9, "
                           "12-20 or ALL)"},
      {"NODE 0 0 0 1", "\"0\" names node 0, but the model has 4 nodes; expected a list of nodes (such as 7, 1,4,9, "
                       "12-20 or ALL)"},
      {"NODE 3-1 0 0 1", "\"3-1\" has a range that runs backwards; expected a list of nodes (such as 7, 1,4,9, 12-20 "
                         "or ALL)"},
      {"NODE 1,,2 0 0 1", "\"1,,2\" is not a list; expected a list of nodes (such as 7, 1,4,9, 12-20 or ALL)"},
      {"NODE " + repeated + " 0 0 1", "\"" + repeated + "\" names the nodes more than 16 times over; expected a list "
                                       "of nodes (such as 7, 1,4,9, 12-20 or ALL)"},
      {"NODE 1 0 0 1 2", "\"2\" follows a complete statement; expected the end of the line"},
      {"BAR 1 POINT -5 AT 4.5", "\"4.5\": the position 4.5 is beyond the length of bar 1 (4)"},
      {"BAR 1 POINT -5 AT -1", "\"-1\": a distance along a bar must not be negative"},
      {"BAR 1 POINT -5 4", "\"4\" is not AT; expected AT and the distance of the load from the bar's start node"},
      {"BAR 1 UNIFORM -5 FROM 3 TO 1", "\"1\": a loaded stretch must end further along the bar than it starts "
                                       "(FROM 3 TO 1)"},
      {"BAR 1 UNIFORM -5 FROM 3", "the line ends where TO and the distance where the load ends was expected"},
      {"BAR 1 TEMPERATURE 10 0 1e-5", "\"0\": the depth of the section must be greater than 0"},
      {"CASE 3", "\"3\": case 3 is out of order; expected the case number 2"},
      {"CASE 2\nCASE 2", "\"2\": case 2 is repeated; expected the case number 3"},
      {"CASE 2 \"live", "\"\"live\" has no closing quote; expected a name between quotes"},
      {"COMBO 1 \"ULS\" 1.35*1 + 1.5*2", "\"2\": combination 1 takes case 2, but the file has 1 load case"},
      {"COMBO 2 \"ULS\" 1.35*1", "\"2\": combination 2 is out of order; expected the combination number 1"},
      // The terms quoted as written, blanks included.
      {"COMBO 1 \"ULS\" 1.35 + 1.5*1", "\"1.35 + 1.5\" is not a factor; expected terms factor*case joined by + (such "
                                       "as 1.4*1 + 1.5*2)"},
      {"COMBO 1 \"ULS\" 1*1 1*1", "\"1 1*1\" is not a case number; expected terms factor*case joined by + (such as "
                                  "1.4*1 + 1.5*2)"},
      {"COMBO 1 \"ULS\" 1.35 * 1 +", "the line ends where a term factor*case after \"+\" was expected"},
      {"COMBO 1 \"ULS\" 1.35*1 + 1.5", "\"1.5\" has no \"*\"; expected terms factor*case joined by + (such as "
                                       "1.4*1 + 1.5*2)"},
      {"COMBO 1 \"ULS\" 1.35*1 + * 1", "\"* 1\" has no factor before \"*\"; expected terms factor*case joined by + "
                                       "(such as 1.4*1 + 1.5*2)"},
      {"COMBO 1 \"ULS\" 1.5*1 + 1.35 *", "\"1.35 *\" has no case number after \"*\"; expected terms factor*case "
                                         "joined by + (such as 1.4*1 + 1.5*2)"},
      {"COMBO 1 \"ULS\"", "the line ends where terms factor*case joined by + (such as 1.4*1 + 1.5*2) was expected"},
      {"SETTLE 2 W -0.01", "\"2\": node 2 is free in translation along Z: a settlement needs a fixed degree of "
                           "freedom (block 7 fixes it with 0)"},
      {"SETTLE 1 Z -0.01", "\"Z\" is not a degree of freedom; expected RX, RY or W"},
      {"SPRING 4 W 100", "\"4\": node 4 is fixed in translation along Z: a spring needs a free degree of freedom "
                         "(block 7 frees it with 1)"},
      {"SPRING 2 W -100", "\"-100\": a spring's stiffness must not be negative"},
      {"SPRING 2", "the line ends where a degree of freedom (RX, RY or W) and its spring's stiffness was expected"},
      {"RELEASE 1 MIDDLE MY", "\"MIDDLE\" is not an end of the bar; expected START, END or BOTH"},
      {"RELEASE 1 START MZ", "\"MZ\" is not an action to release (MY bending, MX torsion); expected MY, MX or ALL"},
      {"MODIFY 1 EA 2", "\"EA\" is not a rigidity; expected EI or GJ"},
      {"STATIONS 0", "\"0\" is out of range; expected the number of divisions along every bar, 1 to 1000"},
      {"UNITS kN", "the line ends where the name of the length unit was expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    TempFolder folder;
    const std::string name = folder.Write("m.txt", Positional + "*LORVANA 1\n" + c.extension + "\r\n");
    // The mistake is on the extension's last line.
    // Block 7 ends on line 18, the marker is line 19.
    int line = 20;
    for (char ch : c.extension) line += ch == '\n';
    if (c.extension.rfind("*LORVANA", 0) == 0) {
      folder.Write("m.txt", Positional + c.extension + "\n");
      line = 19;
    }
    ModelStore store;
    try {
      ReadModel(store, name);
      ADD_FAILURE() << "no failure";
    } catch (const EModelError& e) {
      // The message joins the file's path, the line and the case's text. With no line feed in the
      // extension, rfind gives npos, and npos + 1 wraps to 0, so the detail quotes the whole
      // extension.
      EXPECT_EQ(e.Message(), name + ", line " + std::to_string(line) + ": " + c.message);
      // The detail quotes the line as written, without its line end.
      EXPECT_EQ(e.Detail(), "the line reads: " + c.extension.substr(c.extension.rfind('\n') + 1));
    }
  }
}

TEST(ReadExtension, NamesWithControlCharactersAreRefused) {
  // A name goes into the report and the drawings, where a tab breaks a line's
  // layout and an escape acts on the terminal. The message shows each control
  // character as \xHH; the line it quotes keeps its tabs. Bytes 0x80 to 0x9F
  // are letters and signs in Windows-1252 and controls only in UTF-8.
  const struct {
    std::string extension;
    std::string message;  // after "<file>, line 20: "
  } refused[] = {
      {"CASE 2 \"Perm\tanente\"", "\"Perm\\x09anente\" has a control character; expected a name without control "
                                  "characters"},
      {"COMBO 1 \"ELU\x1B[2J\" 1*1", "\"ELU\\x1B[2J\" has a control character; expected a name without control "
                                     "characters"},
      {"CASE 2 \"a\x7F\"", "\"a\\x7F\" has a control character; expected a name without control characters"},
      {"CASE 2 \"a\xC2\x85\"", "\"a\\xC2\\x85\" has a control character; expected a name without control characters"},
      {"UNITS \"k\x01N\" m", "\"k\\x01N\" has a control character; expected the name of the force unit"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.extension);
    TempFolder folder;
    const std::string name = folder.Write("m.txt", Positional + "*LORVANA 1\n" + c.extension + "\n");
    ModelStore store;
    try {
      ReadModel(store, name);
      ADD_FAILURE() << "no failure";
    } catch (const EModelError& e) {
      EXPECT_EQ(e.Message(), name + ", line 20: " + c.message);
      // Whatever the detail quotes of the line, it must not carry the raw escape byte or byte 0x01
      // of these names.
      EXPECT_EQ(e.Detail().find('\x1B'), std::string::npos);
      EXPECT_EQ(e.Detail().find('\x01'), std::string::npos);
    }
  }

  // The slab description reads its names the same way.
  try {
    ReadSlabText("slab.txt", "*LORVANA SLAB 1\nCASE 1 \"Perm\x07\"\n");
    ADD_FAILURE() << "no failure";
  } catch (const EModelError& e) {
    EXPECT_EQ(e.Message(), "slab.txt, line 2: \"Perm\\x07\" has a control character; expected a name without control "
                           "characters");
  }

  // Windows-1252 names, the files of the original program's time, keep
  // their bytes.
  const std::string cp1252 = "\x80 \x93" "carga\x94 utiliza\xE7\xE3o";
  // These single high bytes are not control characters, unlike the pair 0xC2 0x85 refused above,
  // so the name is stored byte for byte.
  EXPECT_EQ(Read("*LORVANA 1\nCASE 2 \"" + cp1252 + "\"\n").Extension.Cases[2].Name, cp1252);
}

}  // namespace
}  // namespace lorvana
