// The sparse solver's library, loaded while the program runs: one that is
// missing, broken or another library under its name says so, rather than
// passing for memory running out or a fault of the program's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "analysis/CholmodLibrary.h"
#include "model/Errors.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

TEST(CholmodLibrary, MissingBrokenOrWithoutACallSaysSo) {
  test::TempFolder folder;
  const struct {
    const char* name;
    std::string library;
    std::string detail;
  } cases[] = {
      {"missing", folder.PathOf("libcholmod.so.3"), "cannot open shared object file: No such file or directory"},
      {"not a library", folder.Write("broken.so", std::string(4096, 'x')), "invalid ELF header"},
      {"cut short", folder.Write("short.so", "\x7f" "ELF"), "file too short"},
      // The C library's mathematics loads well and has none of CHOLMOD's calls.
      {"another library", "libm.so.6", "has no cholmod_l_start: it is not the CHOLMOD this program was built for"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadCholmod(c.library.c_str());
      ADD_FAILURE() << "loaded";
    } catch (const ELibraryError& e) {
      EXPECT_EQ(e.Message(), "A library the program needs is missing or broken");
      EXPECT_EQ(e.Detail().rfind("the sparse solver's library " + c.library, 0), 0u) << e.Detail();
      EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.Detail();
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message() << "\n" << e.Detail();
    }
  }
}

// The run that takes the sparse solver, through the real look-up: a broken
// library found first on the loader's path.
TEST(CholmodLibrary, TheToolSaysWhichLibraryAndWhy) {
  test::TempFolder folder;
  folder.Write("libcholmod.so.3", "not a library\n");
  const std::string command = "cd '" + folder.Path() + "' && LD_LIBRARY_PATH='" + folder.Path() + "' '" LORVANA_CLI
                              "' --solver sparse '" LORVANA_EXAMPLES "/example.txt' report.txt 2>stderr.txt";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  const std::string err = test::ReadBytes(folder.PathOf("stderr.txt"));
  EXPECT_EQ(err.rfind("lorvana-cli: A library the program needs is missing or broken.\n"
                      "  the sparse solver's library libcholmod.so.3 cannot be loaded: " + folder.Path() +
                      "/libcholmod.so.3: ", 0), 0u) << err;
  EXPECT_FALSE(test::Exists(folder.PathOf("report.txt")));
}

}  // namespace
}  // namespace lorvana
