// Facts about a finished run that more than one export shows: the names of
// the quantities, the extremes and where they are, and how numbers and
// names are written.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/CodePage.h"
#include "model/ModelStore.h"

namespace lorvana {

// Field names, in the order of a node's degrees of freedom and of a bar
// end's forces.
inline const char* const DisplacementNames[4] = {"", "rotation_x", "rotation_y", "translation_z"};
inline const char* const NodalActionNames[4] = {"", "moment_x", "moment_y", "force_z"};
inline const char* const EndForceNames[4] = {"", "torsion", "bending", "shear"};

// Which results an export shows: a load case or a combination, by number.
// Case 1 of a model without the extension is the run's own results.
struct ResultChoice {
  enum class Kind { Case, Combination };
  Kind kind = Kind::Case;
  int32_t number = 1;
};

// One set of results, shaped as the store's own tables: the run's, a load
// case's or a combination's; with the loads along bars that go with it,
// each with its factor (1 for a load case).
struct ResultView {
  const Table<double>* Displacements = nullptr;
  const Matrix* EndForces = nullptr;
  const Matrix* Reactions = nullptr;
  const Matrix* AppliedLoads = nullptr;
  const EquilibriumCheck* Equilibrium = nullptr;
  std::vector<std::pair<const BarLoad*, double>> BarLoads;
  // The results along the bars, per bar; null for the run of a model
  // without the extension.
  const Table<BarResultsAlong>* AlongBars = nullptr;
  // Which case or combination, when the model has the extension.
  ResultChoice Choice;

  double Displacement(int32_t n, int k) const { return (*Displacements)[3 * (int64_t{n} - 1) + k]; }
  double EndForce(int32_t b, int m) const { return (*EndForces)(b, m); }
};

// The run's own results (case 1's, with the extension).
ResultView RunResults(const ModelStore& store);
// Whether `choice` names a load case or a combination the model has.
bool Exists(const ModelStore& store, const ResultChoice& choice);
// The results `choice` names, which must exist.
ResultView ResultsOf(const ModelStore& store, const ResultChoice& choice);
// "load case 2: Sobrecarga", "combination 1: ELU": how --summary names a set
// of results, the name as UTF-8.
std::string ResultTitle(const ModelStore& store, const ResultChoice& choice);

// The bending moment at the ends of bar b, sagging positive (tension on the
// −Z side): the end force's moment at the start node, the opposite of it at
// the end node, so that a bar entered backwards has the same diagram.
inline double MomentAtStart(const ResultView& r, int32_t b) { return r.EndForce(b, 2); }
inline double MomentAtEnd(const ResultView& r, int32_t b) { return -r.EndForce(b, 5); }

// The largest magnitudes and where they are (0 where the model has none).
// Ties go to the first in the model's order.
struct Extremes {
  double displacementZ = 0;  // signed
  int32_t displacementNode = 0;
  double moment = 0;         // signed, sagging positive
  int32_t momentBar = 0, momentNode = 0;  // momentNode 0 inside the bar, at momentPosition
  double momentPosition = 0; // from the bar's start node
  double torsion = 0;        // the end force at the start node
  int32_t torsionBar = 0;
  double reactionZ = 0;
  int32_t reactionNode = 0;
};
// Inside a bar with loads along it too, at its stations.
Extremes FindExtremes(const ModelStore& store, const ResultView& r);

// " at node 5", or " at 2.5 from node 4" inside a bar: where the largest
// moment is.
std::string MomentPlace(const ModelStore& store, const Extremes& e);

// The bending moment along every bar of `r` with loads along it, sagging
// positive (entry b, from 1; empty for a bar without loads, whose diagram
// is straight): (position from the start node, moment) at the stations of
// the results along bars, with the extremes between them where the shear
// changes sign.
std::vector<std::vector<std::pair<double, double>>> MomentsAlong(const ModelStore& store, const ResultView& r);

// Whether node n has at least one fixed degree of freedom.
bool IsSupported(const ModelStore& store, int32_t n);

// Whether degree of freedom k of node n has a reaction: it is fixed, or a
// spring of the extension holds it. A node with one has a row among the
// reactions.
bool HasReaction(const ModelStore& store, int32_t n, int k);
bool HasReactions(const ModelStore& store, int32_t n);

// The shortest text that reads back to the same double ("." always).
std::string RoundTrip(double value);
// Four significant digits, for a drawing or a terminal.
std::string Short(double value);
// Two decimals, a hundredth of a pixel: coordinates in a drawing.
std::string Pixels(double value);

// Text for XML character data and attributes: valid UTF-8, the five special
// characters escaped, and control characters, which XML 1.0 forbids, shown
// as U+FFFD.
std::string XmlText(const std::string& raw);

}  // namespace lorvana
