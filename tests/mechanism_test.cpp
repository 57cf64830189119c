// Mechanisms: refused by every solver with the same message, whether the
// pivot that meets one comes out zero or merely lost to rounding, and
// with the releases named when they cause it; and sound models whose
// stiffnesses lie far apart are not refused.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "model/Errors.h"
#include "tests/SolverRuns.h"
#include "tests/models/Models.h"

namespace lorvana {
namespace {

using test::Analyse;
using test::Fixed;
using test::Free;
using test::Model;
using test::NoLoad;
using test::Solved;

const SectionRecord Section = {2.0e7, 0.001, 8.0e6, 0.002};

// Two bars of 4 on a line at `degrees` to X, without torsional stiffness,
// fixed at both ends, a moment about X at the middle node: nothing holds
// that node's rotation about the beam's own axis, and the moment has a
// share cos(degrees) along it.
Model SkewedBeamWithoutTorsion(double degrees) {
  const double c = std::cos(degrees * std::numbers::pi / 180), s = std::sin(degrees * std::numbers::pi / 180);
  return {{{2.0e7, 0.001, 8.0e6, 0.0}},
          {{0, 0, NoLoad, Fixed}, {4 * c, 4 * s, {10, 0, 0}, Free}, {8 * c, 8 * s, NoLoad, Fixed}},
          {{1, 2, 1}, {2, 3, 1}}};
}

// A beam fixed at both ends, and beside it a triangle of bars that
// nothing holds, loaded at node 5 with `load`.
Model BeamBesideLooseTriangle(double load) {
  return {{Section},
          {{0, 0, NoLoad, Fixed},
           {4, 0, {0, 0, -10}, Free},
           {8, 0, NoLoad, Fixed},
           {0, 5, NoLoad, Free},
           {4, 5, {0, 0, load}, Free},
           {2, 8, NoLoad, Free}},
          {{1, 2, 1}, {2, 3, 1}, {4, 5, 1}, {5, 6, 1}, {6, 4, 1}}};
}

// Three bars between fixed ends through nodes 2 and 3, along X or on a
// bent line; with the outer bars hinged at both ends, the middle bar and
// its nodes are free to drop and to tilt.
Model ChainOfThree(bool bent) {
  const double y[4] = {0, bent ? 1.3 : 0, bent ? 2.9 : 0, bent ? 4.1 : 0};
  return {{Section},
          {{0, y[0], NoLoad, Fixed}, {4, y[1], {0, 0, -10}, Free}, {8, y[2], {0, 0, -7}, Free}, {12, y[3], NoLoad, Fixed}},
          {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}}};
}
const char* const HingedOuterBars = "*LORVANA 1\nRELEASE 1 BOTH MY\nRELEASE 3 BOTH MY\n";

TEST(Mechanisms, RefusedByEverySolverWithTheSameMessage) {
  const std::string invalid = std::string(typeid(EInvalidOp).name()) + ": Invalid floating point operation";
  const std::string released = std::string(typeid(EModelError).name()) +
                               ": The bar end releases leave a mechanism: bar 1 releases the bending at its start and "
                               "at its end and bar 3 releases the bending at its start and at its end";
  struct Case {
    std::string name;
    Model model;
    std::string extension;
    std::string fault;
    std::set<int> nodes;  // the detail names one of these
  };
  std::vector<Case> cases;
  // From along X, where the pivot comes out zero, through angles where it
  // is rounding of either sign, to nearly along Y.
  for (double degrees : {0.0, 5.0, 20.0, 30.0, 37.0, 45.0, 53.0, 60.0, 75.0, 89.0}) {
    cases.push_back({"a beam without torsion at " + std::to_string(degrees) + " degrees",
                     SkewedBeamWithoutTorsion(degrees), "", invalid, {2}});
  }
  cases.push_back({"a loose triangle beside a beam", BeamBesideLooseTriangle(-5), "", invalid, {4, 5, 6}});
  // A release that frees nothing does not make the mechanism its own.
  cases.push_back({"the same, the beam hinged", BeamBesideLooseTriangle(-5), "*LORVANA 1\nRELEASE 1 END MY\n",
                   invalid, {4, 5, 6}});
  // Case 1 leaves the triangle alone: a later case meets it.
  cases.push_back({"the triangle loaded in case 2 alone", BeamBesideLooseTriangle(0),
                   "*LORVANA 1\nCASE 2 \"triangle\"\nNODE 5 0 0 -5\n", invalid, {4, 5, 6}});
  cases.push_back({"a chain of hinged bars along X", ChainOfThree(false), HingedOuterBars, released, {2, 3}});
  cases.push_back({"a chain of hinged bars on a bent line", ChainOfThree(true), HingedOuterBars, released, {2, 3}});

  const std::regex place("(load case [12]: )?node ([0-9]+), (rotation about X|rotation about Y|translation along Z), "
                         "has no stiffness: the bars that reach it leave it free to move \\(a mechanism\\) and it is "
                         "not fixed(\nfix that movement in block 7, add a SPRING there, or keep the action at one of "
                         "these bar ends)?");
  for (const Case& c : cases) {
    for (SolverChoice solver : {SolverChoice::Exact, SolverChoice::Renumbered, SolverChoice::Sparse}) {
      SCOPED_TRACE(c.name + ", solver " + std::to_string(static_cast<int>(solver)));
      const Solved run = Analyse(c.model, c.extension, solver);
      EXPECT_EQ(run.fault, c.fault);
      std::smatch named;
      ASSERT_TRUE(std::regex_match(run.detail, named, place)) << run.detail;
      EXPECT_TRUE(c.nodes.count(std::stoi(named[2]))) << run.detail;
      EXPECT_EQ(named[1].matched, !c.extension.empty() && c.extension.find("CASE 2") != std::string::npos)
          << run.detail;
    }
  }
}

// A bar 10¹² times stiffer than its neighbours leaves a pivot of some
// 10⁻¹² of its diagonal entry, which alone would pass for a mechanism; the
// nodes' equilibrium, a little over 10⁻⁴ off, keeps the model. So do the
// others: stiffnesses far apart in a grid, coordinates far from the origin,
// and a whole model scaled down to where doubles lose digits.
TEST(Mechanisms, SoundModelsWithStiffnessesFarApartAreKept) {
  Model beam;
  beam.sections = {{2e7, 1e-3, 8e6, 2e-3}, {2e7 * 1e12, 1e-3, 8e6 * 1e12, 2e-3}};
  for (int k = 0; k < 4; ++k) beam.nodes.push_back({3.0 * k, 0, {1, 2, -10}, Free});
  beam.nodes[0].code = beam.nodes[3].code = Fixed;
  beam.bars = {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}};

  Model girders = test::FloorGrid(10, 8, 3);
  girders.sections.push_back({2.5e7 * 1e10, 0.0125, 1.04e7 * 1e10, 0.0080});
  for (std::size_t b = 0; b < girders.bars.size(); b += 3) girders.bars[b].property = 3;

  Model faraway = test::FloorGrid(10, 8, 3);
  for (test::NodeSpec& node : faraway.nodes) node.x += 5e5, node.y += 7e6;

  Model tiny = test::FloorGrid(10, 8);
  for (SectionRecord& section : tiny.sections) section.p1 *= 1e-300, section.p3 *= 1e-300;
  for (test::NodeSpec& node : tiny.nodes) node.load[2] *= 1e-300;

  const struct {
    const char* name;
    const Model& model;
    std::string extension;
  } cases[] = {
      {"a bar 10^12 times stiffer", beam, ""},
      {"the same with a load case along the bars", beam, "*LORVANA 1\nCASE 2 \"q\"\nBAR ALL UNIFORM -3\n"},
      {"girders 10^10 times stiffer", girders, ""},
      {"coordinates far from the origin", faraway, ""},
      {"a model scaled by 10^-300", tiny, ""},
  };
  for (const auto& c : cases) {
    for (SolverChoice solver : {SolverChoice::Exact, SolverChoice::Renumbered, SolverChoice::Sparse}) {
      SCOPED_TRACE(std::string(c.name) + ", solver " + std::to_string(static_cast<int>(solver)));
      const Solved run = Analyse(c.model, c.extension, solver);
      EXPECT_EQ(run.fault, "") << run.detail;
    }
  }
  EXPECT_LT(Analyse(beam, "", SolverChoice::Exact).store.Pivot.Ratio, 1e-8);
}

}  // namespace
}  // namespace lorvana
