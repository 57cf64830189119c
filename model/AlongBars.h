// The results along the bars of one load case or combination, and the
// envelope over the combinations (over the cases when there are none).
//
// Signs, in the bar's local axes, x from its start node:
// - torsion T(x) about local x: the start end force's torsion at x = 0,
//   the opposite of the end's at x = L;
// - bending moment M(x), sagging positive (tension on the −Z face): the
//   start end force's bending at x = 0, the opposite of the end's at x = L;
// - shear V(x) = dM/dx: the start end force's shear at x = 0, the opposite
//   of the end's at x = L. It changes sign when the bar is entered the
//   other way round;
// - deflection w(x) along Z, up positive.
#pragma once

#include <cstdint>
#include <vector>

#include "model/Tables.h"

namespace lorvana {

// Why a station is where it is. A concentrated load gives two stations at
// its position: just before it and just after it (the jump in shear of a
// force, in moment of a couple, in torsion of a torque). The station at
// x = 0 is the bar's start end force and the one at x = L its end, so a
// load at x = 0 shows at 0 only after it and a load at x = L at L only
// before it.
enum class StationKind : int8_t {
  Division,    // one of the equal divisions of the bar
  BeforeLoad,  // just before a concentrated load
  AfterLoad,   // just after a concentrated load
  Peak,        // where the bending moment has a local extreme
  OtherPeak,   // where that of another case or combination has one
};

// Stations closer than this are one station: the report gives positions
// to four decimals, and closer ones could print as the same x. The two
// sides of a concentrated load stay two stations; loads closer than this
// make one jump, seen before the first and after the last, and a jump this
// close to an end of the bar takes the end for its side there.
constexpr double StationResolution = 1e-4;

struct BarStation {
  double X = 0;
  StationKind Kind = StationKind::Division;
  double Torsion = 0;
  double Moment = 0;
  double Shear = 0;
  double Deflection = 0;
};

struct StationExtreme {
  double Value = 0;
  double X = 0;
};

// The largest values along one bar. The moments are the greatest (most
// sagging) and the least (most hogging) of the stations; shear, torsion
// and deflection are the largest in magnitude, with their sign. The
// deflection's is also sought between stations, where the slope is zero.
// Ties go to the station nearest the start.
struct BarExtremes {
  StationExtreme MaxMoment;
  StationExtreme MinMoment;
  StationExtreme Shear;
  StationExtreme Torsion;
  StationExtreme Deflection;
};

struct BarResultsAlong {
  std::vector<BarStation> Stations;  // ordered by x; every case and combination has the same x
  BarExtremes Extremes;
};

// One extreme of the envelope at a bar station: the combination (or case)
// that gives it, by number, and that combination's forces at the station.
struct EnvelopeExtreme {
  int32_t Source = 0;
  BarStation At;
};

struct EnvelopeStation {
  double X = 0;
  StationKind Kind = StationKind::Division;
  EnvelopeExtreme MaxMoment, MinMoment;
  EnvelopeExtreme MaxShear, MinShear;
  EnvelopeExtreme MaxTorsion, MinTorsion;
};

struct EnvelopeValue {
  double Value = 0;
  int32_t Source = 0;
};

// The extremes at one node, indexed from 1 like its degrees of freedom:
// rotation (or moment) about X, about Y, translation (or force) along Z.
struct NodeEnvelope {
  EnvelopeValue Max[4];
  EnvelopeValue Min[4];
};

// Ties go to the lowest number.
struct ResultsEnvelope {
  bool OverCombinations = false;        // false: over the cases, the model having no combination
  Table<std::vector<EnvelopeStation>> Bars;  // per bar, at the bar's stations
  Table<NodeEnvelope> Displacements;    // per node
  // Per node, on its fixed degrees of freedom and its springs; the others
  // stay 0 with Source 0.
  Table<NodeEnvelope> Reactions;
};

}  // namespace lorvana
