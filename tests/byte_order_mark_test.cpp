// A UTF-8 byte-order mark, which editors put at the start of a file they
// save as UTF-8: skipped where statements start (a slab description, the
// extension's marker), named where the positional blocks start, since no
// number can begin with it and a terminal shows it as nothing at all.
#include <gtest/gtest.h>

#include <string>

#include "model/Errors.h"
#include "model/ReadModel.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::TempFolder;

const std::string Mark = "\xEF\xBB\xBF";
const std::string Example = test::ReadBytes(std::string(LORVANA_EXAMPLES) + "/example.txt");
const std::string FloorSlab = test::ReadBytes(std::string(LORVANA_EXAMPLES) + "/floor-slab.txt");

TEST(ByteOrderMark, SkippedBeforeASlabDescriptionAndTheExtensionsMarker) {
  TempFolder folder;
  const std::string slab = folder.Write("slab.txt", Mark + FloorSlab);
  ASSERT_TRUE(IsSlabDescription(slab));
  ModelStore marked, plain;
  MeshSlab(marked, ReadSlab(slab));
  MeshSlab(plain, ReadSlab(folder.Write("plain.txt", FloorSlab)));
  EXPECT_EQ(marked.NodeCount, plain.NodeCount);
  EXPECT_EQ(marked.Extension.CombinationCount(), 2);
  // The lines keep their numbers.
  try {
    ReadSlab(folder.Write("bad.txt", Mark + "*LORVANA SLAB 1\nPLATE 1\n"));
    ADD_FAILURE() << "no error";
  } catch (const EModelError& e) {
    EXPECT_EQ(e.Message().rfind(folder.PathOf("bad.txt") + ", line 2: \"PLATE\" is not a statement", 0), 0u)
        << e.Message();
  }

  // A file of statements saved as UTF-8 and put after block 7.
  ModelStore store;
  ReadModel(store, folder.Write("model.txt", Example + Mark + "*LORVANA 1\nCASE 2 \"live\"\nBAR ALL UNIFORM -2\n"));
  EXPECT_TRUE(store.Extension.Present);
  EXPECT_EQ(store.Extension.CaseCount(), 2);
}

TEST(ByteOrderMark, AtTheStartOfAModelFileTheMessageSaysSo) {
  TempFolder folder;
  const struct {
    std::string text;
    std::string detail;
  } cases[] = {
      {Mark + Example, "line 1: the file starts with a UTF-8 byte-order mark (bytes EF BB BF), which is not part of "
                       "a number (property count); save the file without it"},
      {Mark, "line 1: the file starts with a UTF-8 byte-order mark"},
      // Anywhere else the mark is bytes of a token like any other.
      {"1\n2.0E7 0.001 8.0E6 0.002\n" + Mark + "3 2\n", "line 3: \"" + Mark + "3\" is not a valid integer (node count)"},
  };
  for (const auto& c : cases) {
    try {
      ModelStore store;
      ReadModel(store, folder.Write("model.txt", c.text));
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode(), InvalidNumericInput);
      EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.Detail();
    }
  }
}

}  // namespace
}  // namespace lorvana
