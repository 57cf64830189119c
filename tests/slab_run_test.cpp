// A slab from its description to its results: the generated model file
// reads back to the same model, a slab runs like that file, its moments per
// unit width and support reactions against closed forms, and the
// command-line tool's mesh command.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "analysis/Analysis.h"
#include "app/MeshCommand.h"
#include "app/RunAnalysis.h"
#include "export/ModelFile.h"
#include "model/ReadModel.h"
#include "report/ReportText.h"
#include "slab/Mesh.h"
#include "slab/ReadSlab.h"
#include "tests/TestFiles.h"

namespace lorvana {
namespace {

using test::TempFolder;

// Everything a description can hold: an opening, a beam, a wall, columns
// of every kind, edges of every kind, several cases and combinations.
const std::string Floor =
    "*LORVANA SLAB 1\n"
    "UNITS kN m\n"
    "MATERIAL E 2.5E7 NU 0.2 WEIGHT 25\n"
    "THICKNESS 0.12\n"
    "SPACING 0.5\n"
    "OUTLINE 0 0 6 0 6 4 3 4 3 5 0 5\n"
    "EDGE 1 FIXED\n"
    "EDGE 4,5 FREE\n"
    "OPENING 1 1 2 1 2 2 1 2\n"
    "WALL 4.5 1 4.5 3 FIXED\n"
    "COLUMN 0 5\n"
    "COLUMN 3 5 SPRING W 1E5 RX 2E3\n"
    "COLUMN 6 0 FIXED\n"
    "BEAM 0 3 6 3 WIDTH 0.2 DEPTH 0.5\n"
    "TORSION 0.6\n"
    "CASE 1 \"Permanente\"\n"
    "SELFWEIGHT\n"
    "AREA -1.5\n"
    "CASE 2 \"Acidental\"\n"
    "AREA -3 POLYGON 0 0 3 0 3 3 0 3\n"
    "LINE -4 0.2 4.1 2.8 4.1\n"
    "POINT -10 5.25 3.6\n"
    "COMBO 1 \"ELU\" 1.4*1 + 1.4*2\n"
    "COMBO 2 \"ELS\" 1*1 + 0.4*2\n";

template <typename T>
bool SameBits(T a, T b) {
  return std::bit_cast<uint64_t>(static_cast<double>(a)) == std::bit_cast<uint64_t>(static_cast<double>(b));
}

void ExpectSameMatrix(const Matrix& a, const Matrix& b, const char* what) {
  ASSERT_EQ(a.Rows(), b.Rows()) << what;
  ASSERT_EQ(a.Cols(), b.Cols()) << what;
  for (int64_t e = 1; e <= a.Rows() * a.Cols(); ++e) EXPECT_TRUE(SameBits(a[e], b[e])) << what << " entry " << e;
}

TEST(SlabRun, TheWrittenModelReadsBackToTheSameModel) {
  TempFolder folder;
  ModelStore meshed;
  MeshSlab(meshed, ReadSlab(folder.Write("floor.txt", Floor)));
  const std::string model = folder.Write("floor.model.txt", ModelFileText(meshed, GridNotes(meshed, "floor.txt")));
  ModelStore read;
  ReadModel(read, model);

  ASSERT_EQ(read.PropertyCount, meshed.PropertyCount);
  for (int32_t k = 1; k <= read.PropertyCount; ++k) {
    const SectionRecord &a = read.SectionProperty[k], &b = meshed.SectionProperty[k];
    EXPECT_TRUE(SameBits(a.p1, b.p1) && SameBits(a.p2, b.p2) && SameBits(a.p3, b.p3) && SameBits(a.p4, b.p4)) << k;
  }
  ASSERT_EQ(read.NodeCount, meshed.NodeCount);
  for (int32_t n = 1; n <= read.NodeCount; ++n) {
    EXPECT_TRUE(SameBits(read.NodeX[n], meshed.NodeX[n]) && SameBits(read.NodeY[n], meshed.NodeY[n])) << n;
  }
  ASSERT_EQ(read.BarCount, meshed.BarCount);
  for (int32_t b = 1; b <= read.BarCount; ++b) {
    EXPECT_EQ(read.BarStartNode[b], meshed.BarStartNode[b]);
    EXPECT_EQ(read.BarEndNode[b], meshed.BarEndNode[b]);
    const BarData &a = read.BarRecord[b], &m = meshed.BarRecord[b];
    EXPECT_EQ(a.PropertyIndex, m.PropertyIndex);
    EXPECT_TRUE(SameBits(a.Length, m.Length) && SameBits(a.Cos, m.Cos) && SameBits(a.Sin, m.Sin)) << b;
  }
  ExpectSameMatrix(read.NodalLoads, meshed.NodalLoads, "block 6");
  ExpectSameMatrix(read.NodalRestraints, meshed.NodalRestraints, "block 7");

  const ModelExtension &x = read.Extension, &y = meshed.Extension;
  ASSERT_TRUE(x.Present);
  EXPECT_EQ(x.ForceUnit, "kN");
  EXPECT_EQ(x.LengthUnit, "m");
  ASSERT_EQ(x.CaseCount(), 2);
  for (int32_t c = 1; c <= 2; ++c) {
    EXPECT_EQ(x.Cases[c].Number, y.Cases[c].Number);
    EXPECT_EQ(x.Cases[c].Name, y.Cases[c].Name);
    ExpectSameMatrix(x.Cases[c].NodalLoads, y.Cases[c].NodalLoads, "a case's nodal loads");
    // The beams' own weight along their bars, and the loads on the deck
    // as the description gives them.
    ASSERT_EQ(x.Cases[c].BarLoads.size(), y.Cases[c].BarLoads.size());
    for (std::size_t k = 0; k < x.Cases[c].BarLoads.size(); ++k) {
      const BarLoad &a = x.Cases[c].BarLoads[k], &b = y.Cases[c].BarLoads[k];
      EXPECT_TRUE(a.Bar == b.Bar && a.Kind == b.Kind && SameBits(a.Value1, b.Value1) && SameBits(a.From, b.From) &&
                  SameBits(a.To, b.To))
          << "case " << c << ", bar load " << k;
    }
    ASSERT_EQ(x.Cases[c].DeckLoads.size(), y.Cases[c].DeckLoads.size());
    for (std::size_t k = 0; k < x.Cases[c].DeckLoads.size(); ++k) {
      const DeckLoad &a = x.Cases[c].DeckLoads[k], &b = y.Cases[c].DeckLoads[k];
      bool same = a.Kind == b.Kind && SameBits(a.Value, b.Value) && SameBits(a.A.x, b.A.x) && SameBits(a.A.y, b.A.y) &&
                  SameBits(a.B.x, b.B.x) && SameBits(a.B.y, b.B.y) && a.Polygon.size() == b.Polygon.size();
      for (std::size_t v = 0; same && v < a.Polygon.size(); ++v) {
        same = SameBits(a.Polygon[v].x, b.Polygon[v].x) && SameBits(a.Polygon[v].y, b.Polygon[v].y);
      }
      EXPECT_TRUE(same) << "case " << c << ", deck load " << k;
    }
  }
  EXPECT_TRUE(x.HasSprings);
  ExpectSameMatrix(x.Springs, y.Springs, "springs");
  ASSERT_EQ(x.CombinationCount(), 2);
  for (int32_t n = 1; n <= 2; ++n) {
    EXPECT_EQ(x.Combinations[n].Name, y.Combinations[n].Name);
    ASSERT_EQ(x.Combinations[n].Terms.size(), 2u);
    for (int t = 0; t < 2; ++t) {
      EXPECT_EQ(x.Combinations[n].Terms[t].Case, y.Combinations[n].Terms[t].Case);
      EXPECT_TRUE(SameBits(x.Combinations[n].Terms[t].Factor, y.Combinations[n].Terms[t].Factor));
    }
  }
}

// A report of the grid's model file less the line that says where in that
// file its extension starts, which a slab's own report has no reason to give.
std::string WithoutExtensionLine(std::string report) {
  const std::size_t at = report.find(report_text::ExtensionStartsAt);
  if (at != std::string::npos) report.erase(at, report.find("\r\n", at) + 2 - at);
  return report;
}

TEST(SlabRun, ASlabRunsLikeItsModelFileAndIsInEquilibrium) {
  TempFolder folder;
  const std::string slab = folder.Write("floor.txt", Floor);
  WriteMeshedModel(slab, folder.PathOf("floor.model.txt"));
  ModelStore direct, viaFile;
  RunAnalysis(direct, slab, folder.PathOf("direct.txt"));
  RunAnalysis(viaFile, folder.PathOf("floor.model.txt"), folder.PathOf("via-file.txt"));
  // The grid's own sections are the model file's; the slab's part follows.
  const std::string report = test::ReadBytes(folder.PathOf("direct.txt"));
  const std::string grid = WithoutExtensionLine(test::ReadBytes(folder.PathOf("via-file.txt")));
  EXPECT_EQ(report.substr(0, grid.size()), grid);
  EXPECT_NE(report.find("Laje: grelha equivalente", grid.size()), std::string::npos);
  EXPECT_TRUE(direct.Slab.Present);
  EXPECT_FALSE(viaFile.Slab.Present);

  for (const Table<LoadCaseResults>* results : {&direct.CaseResults, &direct.CombinationResults}) {
    ASSERT_EQ(results->Size(), 2);
    for (int32_t c = 1; c <= 2; ++c) {
      const EquilibriumCheck& e = (*results)[c].Equilibrium;
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(e.Residual[k], 0, 1e-10 * std::fabs(e.Applied[3]) * 6) << c << " " << k;
    }
  }
  // Every support's reaction belongs to one wall, column or edge: together
  // they hold the whole load.
  for (int32_t c = 1; c <= 2; ++c) {
    const SlabResults& r = direct.Slab.CaseResults[c];
    double sum = 0;
    for (double f : r.WallForce) sum += f;
    for (double f : r.ColumnForce) sum += f;
    for (double f : r.EdgeForce) sum += f;
    EXPECT_NEAR(sum, -direct.CaseResults[c].Equilibrium.Applied[3], 1e-9 * std::fabs(sum)) << c;
    EXPECT_EQ(r.EdgeForce[3], 0.0);  // edge 4 is free
    EXPECT_NE(r.ColumnForce[1], 0.0);  // the column on springs
  }
  // A run on a model file after a slab leaves no slab behind.
  RunAnalysis(direct, folder.PathOf("floor.model.txt"), folder.PathOf("again.txt"));
  EXPECT_FALSE(direct.Slab.Present);
}

// A one-way slab: two opposite edges simply supported, the other two free.
// Every strip along X deflects alike, so nothing twists and the bars along
// Y carry nothing: mx is the beam's q·x·(L − x)/2 per unit width at every
// node, my and mxy are 0, and each supported edge takes half the load.
TEST(SlabRun, OneWaySlabGivesTheBeamsMoments) {
  TempFolder folder;
  const std::string slab = folder.Write(
      "one-way.txt",
      "*LORVANA SLAB 1\nMATERIAL E 2.5E7 NU 0\nTHICKNESS 0.2\nSPACING 0.5 0.4\n"
      "OUTLINE 0 0 4 0 4 1.2 0 1.2\nEDGE 1,3 FREE\nAREA -6\n");
  ModelStore s;
  RunAnalysis(s, slab, folder.PathOf("report.txt"));
  const SlabResults& r = s.Slab.CaseResults[1];
  for (int32_t n = 1; n <= s.NodeCount; ++n) {
    const double x = s.NodeX[n];
    EXPECT_NEAR(r.Mx[n], 6 * x * (4 - x) / 2, 1e-9) << n;
    EXPECT_NEAR(r.My[n], 0, 1e-9) << n;
    EXPECT_NEAR(r.Mxy[n], 0, 1e-9) << n;
  }
  EXPECT_NEAR(r.MaxMx.value, 12, 1e-9);
  EXPECT_EQ(s.NodeX[r.MaxMx.node], 2);
  EXPECT_EQ(s.NodeX[r.MinW.node], 2);
  EXPECT_NEAR(r.EdgeForce[1], 6 * 4 * 1.2 / 2, 1e-9);
  EXPECT_NEAR(r.EdgeForce[3], 6 * 4 * 1.2 / 2, 1e-9);
}

// The twisting moment against Navier's series for the simply supported
// square: mxy = D(1 − ν)·∂²w/∂x∂y = (1 − ν)·Σ 16q·cos(mπx)·cos(nπy)/(π⁴·(m² + n²)²)
// over odd m, n, with the sign of −q for gravity along −Z: negative near
// (0, 0), positive near (1, 0), 0 on the middle lines. E = 12(1 − ν²), so D = 1.
TEST(SlabRun, TwistingMomentAgainstNavier) {
  auto navier = [](double x, double y) {
    const double pi = 3.14159265358979323846;
    double sum = 0;
    for (int m = 1; m < 400; m += 2) {
      for (int n = 1; n < 400; n += 2) {
        const double d = static_cast<double>(m * m + n * n);
        sum += std::cos(m * pi * x) * std::cos(n * pi * y) / (d * d);
      }
    }
    return -16 * sum / (pi * pi * pi * pi);
  };
  for (auto [material, nu] : {std::pair{"E 12 NU 0", 0.0}, std::pair{"E 11.52 NU 0.2", 0.2}}) {
    TempFolder folder;
    ModelStore s;
    RunAnalysis(s,
                folder.Write("square.txt", std::string("*LORVANA SLAB 1\nMATERIAL ") + material +
                                               "\nTHICKNESS 1\nSPACING 0.0625\nOUTLINE 0 0 1 0 1 1 0 1\nAREA -1\n"),
                folder.PathOf("report.txt"));
    const SlabResults& r = s.Slab.CaseResults[1];
    for (int32_t n = 1; n <= s.NodeCount; ++n) {
      const double x = s.NodeX[n], y = s.NodeY[n];
      const bool inner = x >= 0.125 && x <= 0.875 && y >= 0.125 && y <= 0.875;
      if (!inner) continue;
      EXPECT_NEAR(r.Mxy[n], (1 - nu) * navier(x, y), 0.001) << material << ": " << x << ", " << y;
    }
  }
}

// The plate's moment across a free or simply supported edge is zero: where
// the slab ends (the outline, an opening) and nothing holds the rotation
// about the edge. Across a clamped edge and across a simple wall inside the
// slab, which the slab continues over, the moment stays. The bars along a
// free edge keep their own moment, and corners both.
TEST(SlabRun, NoMomentAcrossAFreeOrSimpleEdge) {
  TempFolder folder;
  ModelStore s;
  RunAnalysis(s,
              folder.Write("edges.txt",
                           "*LORVANA SLAB 1\nMATERIAL E 2.5E7 NU 0.2\nTHICKNESS 0.2\nSPACING 0.25\n"
                           "OUTLINE 0 0 4 0 4 2 0 2\nEDGE 1 FIXED\nEDGE 3 FREE\nWALL 2 0 2 2\n"
                           "OPENING 0.5 0.5 1.5 0.5 1.5 1.5 0.5 1.5\nAREA -10\n"),
              folder.PathOf("report.txt"));
  const SlabResults& r = s.Slab.CaseResults[1];
  auto at = [&](double x, double y) {
    for (int32_t n = 1; n <= s.NodeCount; ++n) {
      if (s.NodeX[n] == x && s.NodeY[n] == y) return n;
    }
    ADD_FAILURE() << "no node at " << x << ", " << y;
    return int32_t{1};
  };
  for (int32_t n = 1; n <= s.NodeCount; ++n) {
    const double x = s.NodeX[n], y = s.NodeY[n];
    const bool hole = x > 0.5 && x < 1.5 && y > 0.5 && y < 1.5;
    const bool acrossY = y == 2 || ((y == 0.5 || y == 1.5) && x > 0.5 && x < 1.5);  // free edge, opening
    const bool acrossX = ((x == 0 || x == 4) && y > 0) || ((x == 0.5 || x == 1.5) && y > 0.5 && y < 1.5);
    if (hole) continue;
    if (acrossY) {
      EXPECT_EQ(r.My[n], 0) << x << ", " << y;
    }
    if (acrossX) {
      EXPECT_EQ(r.Mx[n], 0) << x << ", " << y;
    }
  }
  EXPECT_LT(r.My[at(3, 0)], -1);  // clamped
  EXPECT_LT(r.Mx[at(2, 1)], -1);  // over the wall
  EXPECT_GT(r.Mx[at(3, 2)], 1);   // along the free edge
  EXPECT_NE(r.Mx[at(1.5, 0.5)], 0);  // the opening's corners turn into the slab
  EXPECT_NE(r.My[at(1.5, 0.5)], 0);
  EXPECT_NE(r.Mxy[at(4, 2)], 0);  // a free corner twists
}

struct Outcome {
  int status;
  std::string err;
};

Outcome RunCli(const TempFolder& folder, const std::string& arguments) {
  const std::string command =
      "cd '" + folder.Path() + "' && '" LORVANA_CLI "' " + arguments + " >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadBytes(folder.PathOf("stderr.txt"))};
}

TEST(SlabRun, TheMeshCommand) {
  TempFolder folder;
  folder.Write("floor.txt", Floor);
  Outcome o = RunCli(folder, "mesh floor.txt floor.model.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(test::Exists(folder.PathOf("floor.model.txt")));
  o = RunCli(folder, "floor.model.txt a.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  o = RunCli(folder, "floor.txt b.txt");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string a = WithoutExtensionLine(test::ReadBytes(folder.PathOf("a.txt")));
  EXPECT_EQ(test::ReadBytes(folder.PathOf("b.txt")).substr(0, a.size()), a);

  folder.Write("bad.txt", "*LORVANA SLAB 1\nSPACING -1\n");
  o = RunCli(folder, "mesh bad.txt bad.model.txt");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.substr(0, o.err.find('\n')),
            "lorvana-cli: bad.txt, line 2: \"-1\": the spacing of the grid lines must be greater than 0.");
  EXPECT_FALSE(test::Exists(folder.PathOf("bad.model.txt")));
  EXPECT_EQ(RunCli(folder, "mesh floor.txt m.txt --json j.json").status, 2);
}

}  // namespace
}  // namespace lorvana

namespace lorvana {
namespace {

// The bundled slab: its report byte for byte, and every case and
// combination in equilibrium, with the loads it describes.
TEST(SlabRun, BundledFloorSlab) {
  TempFolder folder;
  ModelStore s;
  RunAnalysis(s, std::string(LORVANA_EXAMPLES) + "/floor-slab.txt", folder.PathOf("report.txt"));
  EXPECT_EQ(test::ReadBytes(folder.PathOf("report.txt")),
            test::ReadBytes(std::string(LORVANA_EXAMPLES) + "/floor-slab.report.txt"));
  // Case 1: the slab's weight over 30 m² less the 2.25 m² opening, the
  // beam's below the slab, the finishes and the partition.
  const double area = 30 - 2.25;
  const double dead = 25 * 0.12 * area + 25 * 0.2 * 0.38 * 6 + 1.5 * area + 5 * 3;
  const double live = 2 * area + 3 * 7.5;
  const double applied[3] = {0, dead, live};
  for (int32_t c = 1; c <= 2; ++c) {
    const EquilibriumCheck& e = s.CaseResults[c].Equilibrium;
    EXPECT_NEAR(e.Applied[3], -applied[c], 1e-9 * applied[c]) << c;
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(e.Residual[k], 0, 1e-10 * applied[c] * 6) << c << " " << k;
  }
  for (int32_t c = 1; c <= 2; ++c) {
    const EquilibriumCheck& e = s.CombinationResults[c].Equilibrium;
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(e.Residual[k], 0, 1e-10 * (dead + live) * 6) << c << " " << k;
  }
}

}  // namespace
}  // namespace lorvana

namespace lorvana {
namespace {

// Beside the report: the "slab" member of the JSON document, slab.csv and
// the drawing, each from the same results as the report.
TEST(SlabRun, JsonCsvAndDrawing) {
  TempFolder folder;
  folder.Write("floor.txt", Floor);
  Outcome o = RunCli(folder, "floor.txt r.txt --json r.json --csv out --svg r.svg");
  ASSERT_EQ(o.status, 0) << o.err;
  ModelStore s;
  RunAnalysis(s, folder.PathOf("floor.txt"), folder.PathOf("again.txt"));

  const nlohmann::json doc = nlohmann::json::parse(test::ReadBytes(folder.PathOf("r.json")));
  const nlohmann::json& slab = doc.at("slab");
  EXPECT_EQ(slab.at("edges"), nlohmann::json({"fixed", "simple", "simple", "free", "free", "simple"}));
  EXPECT_EQ(slab.at("grid").at("bars").size(), static_cast<std::size_t>(s.BarCount));
  ASSERT_EQ(slab.at("cases").size(), 2u);
  ASSERT_EQ(slab.at("combinations").size(), 2u);
  const nlohmann::json& elu = slab.at("combinations")[0];
  EXPECT_EQ(elu.at("name"), "ELU");
  const SlabResults& r = s.Slab.CombinationResults[1];
  EXPECT_EQ(elu.at("extremes").at("mx_max").at("node"), r.MaxMx.node);
  for (int32_t n = 1; n <= s.NodeCount; ++n) {
    EXPECT_TRUE(SameBits(elu.at("nodes")[n - 1].at("my").get<double>(), r.My[n])) << n;
  }

  const std::string csv = test::ReadBytes(folder.PathOf("out/slab.csv"));
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "set,number,node,x,y,w,mx,my,mxy");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 4 * s.NodeCount);

  // Each beam's stations, in the JSON and in slab-beams.csv, read back to
  // the store's bits.
  const std::string beams = test::ReadBytes(folder.PathOf("out/slab-beams.csv"));
  std::size_t line = beams.find('\n');
  EXPECT_EQ(beams.substr(0, line), "set,number,beam,s,moment,bar_moment,shear,torsion");
  auto field = [](const std::string& row, int k) {
    std::size_t a = 0;
    for (int i = 0; i < k; ++i) a = row.find(',', a) + 1;
    return row.substr(a, row.find(',', a) - a);
  };
  for (auto [set, results] : {std::pair{"case", &s.Slab.CaseResults}, {"combination", &s.Slab.CombinationResults}}) {
    for (int64_t c = 1; c <= results->Size(); ++c) {
      const SlabResults& sr = (*results)[c];
      const nlohmann::json& json = slab.at(std::string(set) + "s")[c - 1].at("beams");
      ASSERT_EQ(json.size(), sr.Beams.size());
      for (std::size_t k = 0; k < sr.Beams.size(); ++k) {
        const SlabBeamResults& b = sr.Beams[k];
        EXPECT_EQ(json[k].at("beam"), k + 1);
        ASSERT_EQ(json[k].at("stations").size(), b.Stations.size());
        EXPECT_TRUE(SameBits(json[k].at("extremes").at("max_moment").at("value").get<double>(), b.MaxMoment.Value));
        EXPECT_TRUE(SameBits(json[k].at("extremes").at("torsion").at("s").get<double>(), b.Torsion.X));
        for (std::size_t i = 0; i < b.Stations.size(); ++i) {
          const SlabBeamStation& at = b.Stations[i];
          const nlohmann::json& j = json[k].at("stations")[i];
          const double values[] = {at.s, at.Moment, at.BarMoment, at.Shear, at.Torsion};
          const char* keys[] = {"s", "moment", "bar_moment", "shear", "torsion"};
          const std::size_t next = beams.find('\n', line + 1);
          const std::string row = beams.substr(line + 1, next - line - 1);
          line = next;
          EXPECT_EQ(field(row, 0), set);
          EXPECT_EQ(field(row, 1), std::to_string(c));
          EXPECT_EQ(field(row, 2), std::to_string(k + 1));
          for (int v = 0; v < 5; ++v) {
            EXPECT_TRUE(SameBits(j.at(keys[v]).get<double>(), values[v])) << keys[v] << " " << i;
            EXPECT_TRUE(SameBits(std::strtod(field(row, 3 + v).c_str(), nullptr), values[v])) << keys[v] << " " << i;
          }
        }
      }
    }
  }
  EXPECT_EQ(line, beams.size() - 1);

  tinyxml2::XMLDocument svg;
  ASSERT_EQ(svg.Parse(test::ReadBytes(folder.PathOf("r.svg")).c_str()), tinyxml2::XML_SUCCESS);
  int columns = 0;
  for (auto* e = svg.RootElement()->FirstChildElement("rect"); e; e = e->NextSiblingElement("rect")) {
    const char* cls = e->Attribute("class");
    columns += cls && std::string(cls) == "column" ? 1 : 0;
  }
  EXPECT_EQ(columns, 3 * 4 * 3);  // three columns on each of three maps for 2 cases and 2 combinations
}

}  // namespace
}  // namespace lorvana
