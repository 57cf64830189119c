// The results report: the number format and the two sections, byte for byte.
// Expected numbers were worked out on the exact decimal value of each double
// (Python's decimal module), never with the code under test.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "model/Errors.h"
#include "model/ModelStore.h"
#include "report/Report.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::ReadBytes;
using test::TempFolder;

struct RealCase {
  double value;
  int width;
  int decimals;
  const char* expected;
  const char* why;
};

TEST(FormatReal, RoundsTwiceOnTheExactValue) {
  const double big = std::ldexp(1.0, 120);
  const double largest = std::numeric_limits<double>::max();
  const double tiniest = std::numeric_limits<double>::denorm_min();
  const RealCase cases[] = {
      // A tie at the printed place goes away from zero.
      {0.03125, 0, 4, "0.0313", "tie at the 4th decimal"},
      {-0.03125, 0, 4, "-0.0313", "negative tie at the 4th decimal"},
      {1.0 / 256, 0, 7, "0.0039063", "1/256 ties at the 7th decimal"},
      // The first rounding breaks an exact tie at 17 decimals (18 significant
      // digits from 10 up) towards the even digit; one rounding would go up.
      {std::ldexp(1.0, -18), 0, 17, "0.00000381469726562", "2^-18, tie at the 18th digit"},
      {std::ldexp(1.0, -18), 0, 16, "0.0000038146972656", "2^-18 at 16 decimals"},
      {10 + std::ldexp(1.0, -17), 0, 16, "10.0000076293945312", "tie at the 18th significant digit"},
      // Just below the printed tie: the first rounding lifts 7.87804999999999999716
      // to 7.87805000000000000, which the second rounds up.
      {7.87805, 0, 4, "7.8781", "double rounding lifts a near tie"},
      {-7.87805, 0, 4, "-7.8781", "the same below zero"},
      {0.06195, 18, 4, "            0.0620", "near tie below 0.1"},
      {0.00012345, 30, 7, "                     0.0001235", "near tie among displacements"},
      // 9.99999995 is stored as 9.99999994999999941..., too far below the
      // tie for the first rounding to reach it.
      {9.99999995, 0, 7, "9.9999999", "stored value below the tie"},
      {9.99999996, 0, 7, "10.0000000", "carry into a new integer digit"},
      {-9.99999996, 0, 7, "-10.0000000", "negative carry"},
      {9.99995, 0, 4, "10.0000", "carry at 4 decimals"},
      {1 - std::ldexp(1.0, -53), 0, 7, "1.0000000", "carry out of a leading 0"},
      // Zero and what rounds to it; the sign stays whenever the sign bit is set.
      {0.0, 30, 7, "                     0.0000000", "zero"},
      {-0.0, 30, 7, "                    -0.0000000", "negative zero"},
      {-0.0, 18, 4, "           -0.0000", "negative zero, end-force format"},
      {-0.00001, 18, 4, "           -0.0000", "small negative end force"},
      {0.00004999, 18, 4, "            0.0000", "rounds down to zero"},
      {-0.00004999, 18, 4, "           -0.0000", "negative, rounds to zero"},
      {0.00005, 18, 4, "            0.0001", "stored just above the tie"},
      {tiniest, 30, 7, "                     0.0000000", "smallest subnormal"},
      {-tiniest, 18, 4, "           -0.0000", "smallest negative subnormal"},
      // Wider than the field: never cut. Digits past the 18th significant one
      // print as zeros.
      {123456789012.34567, 18, 4, " 123456789012.3457", "fills the field but one"},
      {1e20, 18, 4, "100000000000000000000.0000", "longer than the field"},
      {std::ldexp(1.0, 70), 18, 4, "1180591620717411300000.0000", "2^70, zeros past 18 digits"},
      {std::nextafter(big, 0.0), 30, 7, "1329227995784915730000000000000000000.0000000",
       "largest double below 2^120, displacement format"},
      {std::nextafter(big, 0.0), 18, 4, "1329227995784915730000000000000000000.0000",
       "largest double below 2^120, end-force format"},
      // From 2^120 up: scientific, width-9 decimals, clamped to 1..17.
      {big, 30, 7, "     1.32922799578491587E+0036", "2^120, four blanks then 26 characters"},
      {big, 18, 4, " 1.329227996E+0036", "2^120, exactly 18 characters"},
      {big, 0, 4, " 1.3E+0036", "at least one decimal"},
      {-big, 30, 7, "    -1.32922799578491587E+0036", "negative scientific"},
      {-largest, 18, 4, "-1.797693135E+0308", "largest negative double"},
      {largest, 30, 7, "     1.79769313486231571E+0308", "largest double"},
      {1e300, 30, 7, "     1.00000000000000005E+0300", "18 significant digits of 1e300"},
      {9.9999999996e40, 18, 4, " 1.000000000E+0041", "a carry raises the exponent"},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.expected)
        << c.why << " (value " << c.value << ", width " << c.width << ", decimals " << c.decimals << ")";
  }
}

// The lines of a report: each must end in CR LF, the last one included.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < bytes.size()) {
    std::string::size_type end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the report does not end in CR LF";
      end = bytes.size();
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The report of a model with no nodes and no bars: the six heading lines of
// each section and the closing empty line, in Windows-1252.
std::string EmptyReport() { return ReadBytes(LORVANA_TEST_DATA "/report/empty.txt"); }

void WriteReport(const ModelStore& store, const std::string& name) {
  OutputFile report(name);
  WriteDisplacementReport(store, report);
  WriteEndForceReport(store, report);
  report.Finish();
}

void SetNodes(ModelStore& store, int32_t count) {
  store.NodeCount = count;
  store.Displacements.Resize(3 * int64_t{count});
}

TEST(ReportSections, EmptyModelGivesTheThirteenHeadingLines) {
  TempFolder folder;
  std::string name = folder.PathOf("report.txt");
  ModelStore store;
  WriteReport(store, name);
  std::string bytes = ReadBytes(name);
  EXPECT_EQ(bytes, EmptyReport());
  EXPECT_EQ(Lines(bytes).size(), 13u);
}

TEST(ReportSections, NodeAndBarLinesFollowTheirHeadings) {
  ModelStore store;
  SetNodes(store, 2);
  const double displacements[] = {0.5, -0.25, 0, 0, 0.0001234, -0.0013333};
  for (int e = 1; e <= 6; ++e) store.Displacements[e] = displacements[e - 1];
  store.BarCount = 1;
  store.BarStartNode.Resize(1);
  store.BarEndNode.Resize(1);
  store.EndForces.Resize(1, 6);
  store.BarStartNode[1] = 1;
  store.BarEndNode[1] = 2;
  const double forces[] = {0, -10, 5, 0, -10, -5};
  for (int m = 1; m <= 6; ++m) store.EndForces(1, m) = forces[m - 1];

  TempFolder folder;
  std::string name = folder.PathOf("report.txt");
  WriteReport(store, name);

  std::vector<std::string> expected = Lines(EmptyReport());
  ASSERT_EQ(expected.size(), 13u);
  expected.insert(expected.begin() + 12, {
      "1          1            0.0000          -10.0000            5.0000",
      "           2            0.0000          -10.0000           -5.0000",
  });
  expected.insert(expected.begin() + 6, {
      "1                        0.5000000                    -0.2500000                     0.0000000",
      "2                        0.0000000                     0.0001234                    -0.0013333",
  });
  EXPECT_EQ(ReadBytes(name), Joined(expected));
}

TEST(ReportSections, NumbersAreNotPaddedSoNodeTenShiftsRight) {
  ModelStore store;
  SetNodes(store, 10);
  for (int64_t e = 1; e <= 30; ++e) store.Displacements[e] = 1;
  TempFolder folder;
  std::string name = folder.PathOf("report.txt");
  OutputFile report(name);
  WriteDisplacementReport(store, report);
  report.Finish();

  std::vector<std::string> lines = Lines(ReadBytes(name));
  ASSERT_EQ(lines.size(), 16u);
  const std::string value(21, ' ');
  EXPECT_EQ(lines[14], "9   " + value + "1.0000000" + value + "1.0000000" + value + "1.0000000");
  EXPECT_EQ(lines[15], "10   " + value + "1.0000000" + value + "1.0000000" + value + "1.0000000");
}

TEST(ReportFiles, SecondWriteReplacesTheFirst) {
  ModelStore store;
  SetNodes(store, 3);
  TempFolder folder;
  std::string name = folder.PathOf("report.txt");
  WriteReport(store, name);
  WriteReport(ModelStore{}, name);
  EXPECT_EQ(ReadBytes(name), EmptyReport());
}

// The message of the I/O error `write` ends with, or "no error".
std::string FailureOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const EInOutError& error) {
    return error.Message();
  }
  return "no error";
}

TEST(ReportFiles, FailuresCarryTheUsersMessage) {
  ModelStore store;
  TempFolder folder;

  EXPECT_EQ(FailureOf([&] { WriteReport(store, folder.PathOf("*.txt")); }), "I/O error 123");
  EXPECT_EQ(FailureOf([&] { WriteReport(store, folder.PathOf("missing/report.txt")); }), "Invalid filename");

  if (test::Exists("/dev/full")) {
    EXPECT_EQ(FailureOf([&] { WriteReport(store, "/dev/full"); }), "I/O error 112");
  }
}

// The names in `folder`, sorted.
std::vector<std::string> Names(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReportFiles, TakesTheNameOnlyWhenFinished) {
  // Unwinding from a failure between the two sections, or after them,
  // destroys the file unfinished: the earlier report stays, and so does
  // nothing else.
  TempFolder folder;
  const std::string name = folder.Write("report.txt", "an earlier report\r\n");
  ModelStore store;
  SetNodes(store, 3);
  {
    OutputFile report(name);
    WriteDisplacementReport(store, report);
    EXPECT_EQ(Names(folder).size(), 2u);  // the report and the new one beside it
    WriteEndForceReport(store, report);
  }
  EXPECT_EQ(ReadBytes(name), "an earlier report\r\n");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"report.txt"});
}

TEST(ReportFiles, PermissionsOfTheReplacedFileOrOfAnyNewOne) {
  struct Case {
    const char* name;
    int earlier;  // the mode of the file replaced; -1 for none
    mode_t umask;
    int expected;
  } cases[] = {
      {"new, umask 022", -1, 022, 0644},
      {"new, umask 027", -1, 027, 0640},
      {"replaced, kept whatever the umask", 0604, 077, 0604},
      {"replaced, executable bits kept", 0750, 022, 0750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string name = folder.PathOf("report.txt");
    if (c.earlier >= 0) {
      folder.Write("report.txt", "earlier");
      ASSERT_EQ(chmod(name.c_str(), static_cast<mode_t>(c.earlier)), 0);
    }
    const mode_t saved = umask(c.umask);
    WriteReport(ModelStore{}, name);
    umask(saved);
    struct stat info;
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.expected));
    EXPECT_EQ(ReadBytes(name), EmptyReport());
    EXPECT_EQ(Names(folder), std::vector<std::string>{"report.txt"});
  }
  // Only root may give a file to someone else, so only root keeps the owner
  // of a file it replaces.
  if (geteuid() == 0) {
    TempFolder folder;
    const std::string name = folder.Write("report.txt", "earlier");
    ASSERT_EQ(chown(name.c_str(), 65534, 65534), 0);
    WriteReport(ModelStore{}, name);
    struct stat info;
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }
}

TEST(ReportFiles, LinkToAReportReplacesTheFileItLeadsTo) {
  // Through a chain of two links, one of them relative, into another folder.
  TempFolder folder;
  ASSERT_EQ(mkdir(folder.PathOf("kept").c_str(), 0755), 0);
  const std::string target = folder.Write("kept/report.txt", "earlier");
  ASSERT_EQ(symlink("kept/report.txt", folder.PathOf("middle.txt").c_str()), 0);
  ASSERT_EQ(symlink(folder.PathOf("middle.txt").c_str(), folder.PathOf("link.txt").c_str()), 0);
  WriteReport(ModelStore{}, folder.PathOf("link.txt"));
  struct stat info;
  ASSERT_EQ(lstat(folder.PathOf("link.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadBytes(target), EmptyReport());
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"kept", "link.txt", "middle.txt"}));

  // A link that leads nowhere yet: the file is made where it leads.
  ASSERT_EQ(symlink("kept/new.txt", folder.PathOf("dangling.txt").c_str()), 0);
  WriteReport(ModelStore{}, folder.PathOf("dangling.txt"));
  EXPECT_EQ(ReadBytes(folder.PathOf("kept/new.txt")), EmptyReport());
  ASSERT_EQ(lstat(folder.PathOf("dangling.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(ReportFiles, ReadOnlyFileIsAccessDeniedThoughItsFolderIsOpen) {
  TempFolder folder;
  const std::string name = folder.Write("report.txt", "earlier");
  ASSERT_EQ(chmod(name.c_str(), 0444), 0);
  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
  EXPECT_TRUE(test::AsOrdinaryUser([&] {
    return FailureOf([&] { WriteReport(ModelStore{}, name); }) == "File access denied" && ReadBytes(name) == "earlier";
  }));
}

TEST(ReportFiles, ReadOnlyFolderIsAccessDenied) {
  TempFolder folder;
  ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
  EXPECT_TRUE(test::AsOrdinaryUser([&] {
    return FailureOf([&] { WriteReport(ModelStore{}, folder.PathOf("report.txt")); }) ==
           "File access denied";
  }));
}

}  // namespace
}  // namespace lorvana
