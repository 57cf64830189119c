// The reactions of a slab's supports where they meet: a node held by
// several supports shares its reaction among them, by tributary length
// along lines and equally at a column; slabs symmetric about a line give
// their mirrored supports equal reactions at every spacing, and the
// reactions add up to the load.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/RunAnalysis.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::TempFolder;

int32_t NodeAt(const ModelStore& s, double x, double y) {
  for (int32_t n = 1; n <= s.NodeCount; ++n) {
    if (s.NodeX[n] == x && s.NodeY[n] == y) return n;
  }
  return 0;
}

// A 2 × 1 slab with a finer spacing along Y than along X: edges 1 (y = 0),
// 2 (x = 2) and 4 (x = 0) simple, edge 3 free; a wall across it at x = 1
// from edge 1 to the free edge, a column on the wall and one on the corner
// of edges 1 and 2.
TEST(SlabReactions, SupportsThatMeetShareTheNodesReaction) {
  TempFolder folder;
  ModelStore s;
  MeshSlab(s, ReadSlab(folder.Write("slab.txt",
                                    "*LORVANA SLAB 1\nMATERIAL E 30 NU 0.2\nTHICKNESS 0.2\nSPACING 0.5 0.25\n"
                                    "OUTLINE 0 0 2 0 2 1 0 1\nEDGE 3 FREE\nWALL 1 0 1 1\nCOLUMN 1 0.5\nCOLUMN 2 0\n")));
  struct Part {
    SupportKind kind;
    int32_t index;
    double fraction;
  };
  using K = SupportKind;
  const struct {
    double x, y;
    std::vector<Part> parts;  // in the order columns, walls, edges
  } cases[] = {
      {0, 0, {{K::Edge, 1, 0.25 / 0.375}, {K::Edge, 4, 0.125 / 0.375}}},  // corner: half a cell along each
      {1, 0, {{K::Wall, 1, 0.125 / 0.625}, {K::Edge, 1, 0.5 / 0.625}}},   // the wall's foot on the edge
      {1, 0.5, {{K::Column, 1, 0.5}, {K::Wall, 1, 0.5}}},                  // a column on the wall
      {2, 0, {{K::Column, 2, 1.0 / 3}, {K::Edge, 1, 1.0 / 3}, {K::Edge, 2, 1.0 / 3}}},
      {0.5, 0, {{K::Edge, 1, 1}}},
      {1, 1, {{K::Wall, 1, 1}}},  // the wall's end on the free edge
      {2, 1, {{K::Edge, 2, 1}}},
  };
  for (const auto& c : cases) {
    const int32_t n = NodeAt(s, c.x, c.y);
    std::vector<SupportShare> got;
    for (const SupportShare& share : s.Slab.Grid.Shares) {
      if (share.node == n) got.push_back(share);
    }
    ASSERT_EQ(got.size(), c.parts.size()) << c.x << ", " << c.y;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].kind, c.parts[k].kind) << c.x << ", " << c.y << " " << k;
      EXPECT_EQ(got[k].index, c.parts[k].index) << c.x << ", " << c.y << " " << k;
      EXPECT_NEAR(got[k].fraction, c.parts[k].fraction, 1e-15) << c.x << ", " << c.y << " " << k;
    }
  }
  // Every held node, and only those, has its reaction shared out whole.
  std::vector<double> sum(static_cast<std::size_t>(s.NodeCount) + 1, 0);
  for (const SupportShare& share : s.Slab.Grid.Shares) sum[static_cast<std::size_t>(share.node)] += share.fraction;
  for (int32_t n = 1; n <= s.NodeCount; ++n) {
    EXPECT_NEAR(sum[static_cast<std::size_t>(n)], s.NodalRestraints(n, 3) == 0 ? 1 : 0, 1e-15) << n;
  }
}

// Slabs symmetric about a line, simply supported, under a uniform load:
// the L symmetric about y = x, whose re-entrant corner is where the first
// of two edges used to take the whole reaction (one edge's reaction grew
// on every refinement while its mirror's turned to uplift), and squares,
// each of whose edges carries a quarter of the load by symmetry. Mirrored
// edges carry equal reactions, the reactions add up to the load, and no
// edge lifts.
TEST(SlabReactions, MirroredSupportsCarryEqualReactions) {
  const struct {
    const char* name;
    std::string outline;
    double nu, area;
    std::vector<std::pair<int, int>> mirrors;  // edges, from 1
    double quarter;                            // each edge's reaction, 0 where statics does not fix it
    double reEntrant;                          // the shell model's reaction of edges 3 and 4, 0 for none
  } slabs[] = {
      // 86.6 kN: validation/shell_reference.py's L, S8R shells of 0.125 m.
      {"L", "0 0 8 0 8 4 4 4 4 8 0 8", 0.2, 48, {{1, 6}, {2, 5}, {3, 4}}, 0, 86.6},
      {"square", "0 0 6 0 6 6 0 6", 0, 36, {{1, 2}, {1, 3}, {1, 4}}, 10 * 36 / 4.0, 0},
      {"square, nu = 0.2", "0 0 6 0 6 6 0 6", 0.2, 36, {{1, 2}, {1, 3}, {1, 4}}, 10 * 36 / 4.0, 0},
  };
  TempFolder folder;
  for (const auto& slab : slabs) {
    for (double spacing : {0.5, 0.3, 0.25, 0.125}) {
      SCOPED_TRACE(std::string(slab.name) + " at " + std::to_string(spacing));
      const std::string path = folder.Write(
          "slab.txt", "*LORVANA SLAB 1\nMATERIAL E 3E7 NU " + std::to_string(slab.nu) +
                          "\nTHICKNESS 0.2\nSPACING " + std::to_string(spacing) + "\nOUTLINE " + slab.outline +
                          "\nAREA -10\n");
      ModelStore s;
      RunAnalysis(s, path, folder.PathOf("report.txt"));
      ASSERT_EQ(s.Slab.Grid.X, s.Slab.Grid.Y);  // the grid is as symmetric as the slab
      const std::vector<double>& edge = s.Slab.CaseResults[1].EdgeForce;
      double total = 0;
      for (std::size_t k = 0; k < edge.size(); ++k) {
        total += edge[k];
        EXPECT_GT(edge[k], 0) << "edge " << k + 1;
        if (slab.quarter != 0) {
          EXPECT_NEAR(edge[k], slab.quarter, 1e-9 * slab.quarter) << "edge " << k + 1;
        }
      }
      EXPECT_NEAR(total, 10 * slab.area, 1e-9 * 10 * slab.area);
      // The thin grid against the thick shell: within 10%, where the first
      // edge taking the corner's whole reaction was 75% over at 0.5 m.
      if (slab.reEntrant != 0) EXPECT_NEAR(edge[2], slab.reEntrant, 0.1 * slab.reEntrant);
      for (auto [a, b] : slab.mirrors) {
        const double ra = edge[static_cast<std::size_t>(a - 1)], rb = edge[static_cast<std::size_t>(b - 1)];
        EXPECT_NEAR(ra, rb, 1e-9 * std::fabs(ra)) << "edges " << a << " and " << b;
      }
    }
  }
}

}  // namespace
}  // namespace lorvana
