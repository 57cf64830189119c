/*
 * Turns a ModelStore into the text of a model file, and builds the note lines for a grid made from
 * a slab. ModelFileText writes the positional blocks in a fixed order: section properties, node
 * and bar counts, coordinates, bar ends, nodal loads and restraints. When there are notes or the
 * extension is present, it then writes a blank line and the notes. With the extension it goes on
 * to a "*LORVANA 1" section with units, modifiers, releases, springs, stations, deck bars, the
 * loads of each case, and the combinations. Every real goes through RoundTrip so that it reads
 * back to the same bits. Append and the load helpers join fields with single blanks and end every
 * line with CR LF.
 */
#include "export/ModelFile.h"

#include <cmath>
#include <initializer_list>

#include "export/Results.h"
#include "model/Errors.h"

namespace lorvana {

namespace {

// Every line, the blank separators included, ends with this pair.
const char* const LineEnd = "\r\n";

// A name as one token: quoted when it holds a blank or a "#".
std::string Token(const std::string& name) {
  // An empty name is quoted as well, so it still takes up one token. For example, kN stays kN,
  // while kN m is written with quotes around it.
  return name.find_first_of(" \t#") == std::string::npos && !name.empty() ? name : "\"" + name + "\"";
}

// Joins the fields with single blanks. When a note is given it adds four blanks and the note, then
// the line end. For example, fields 3 and 5 with the note "nodes, bars" give "3 5    nodes, bars"
// and then CR LF.
void Append(std::string& out, std::initializer_list<std::string> fields, const char* note = nullptr) {
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) out += ' ';
    out += field;
    first = false;
  }
  if (note != nullptr) {
    out += "    ";
    out += note;
  }
  out += LineEnd;
}

std::string Int(int64_t value) { return std::to_string(value); }
// Every real in the file uses the shortest text that reads back to the same double.
std::string Real(double value) { return RoundTrip(value); }

// The kinds spread over a stretch (uniform, linear, torque along) carry FROM and TO. The
// concentrated kinds use From as the AT position. Temperature writes Value1, Depth and Alpha with
// no position. The two torque kinds share one keyword and differ only in FROM..TO versus AT.
void AppendBarLoad(std::string& out, const BarLoad& load) {
  const std::string bar = "BAR " + Int(load.Bar) + " ";
  const std::string stretch = " FROM " + Real(load.From) + " TO " + Real(load.To);
  switch (load.Kind) {
    case BarLoadKind::Uniform: out += bar + "UNIFORM " + Real(load.Value1) + stretch; break;
    case BarLoadKind::Linear: out += bar + "LINEAR " + Real(load.Value1) + " " + Real(load.Value2) + stretch; break;
    case BarLoadKind::Point: out += bar + "POINT " + Real(load.Value1) + " AT " + Real(load.From); break;
    case BarLoadKind::Moment: out += bar + "MOMENT " + Real(load.Value1) + " AT " + Real(load.From); break;
    case BarLoadKind::TorqueAlong: out += bar + "TORQUE " + Real(load.Value1) + stretch; break;
    case BarLoadKind::Torque: out += bar + "TORQUE " + Real(load.Value1) + " AT " + Real(load.From); break;
    case BarLoadKind::Temperature:
      out += bar + "TEMPERATURE " + Real(load.Value1) + " " + Real(load.Depth) + " " + Real(load.Alpha);
      break;
  }
  out += LineEnd;
}

// Coordinates are in plan. An area load adds POLYGON and its vertices only when it has a polygon,
// and otherwise writes just AREA and its value.
void AppendDeckLoad(std::string& out, const DeckLoad& load) {
  switch (load.Kind) {
    case DeckLoadKind::Point: Append(out, {"POINT", Real(load.Value), Real(load.A.x), Real(load.A.y)}); break;
    case DeckLoadKind::Line:
      Append(out, {"LINE", Real(load.Value), Real(load.A.x), Real(load.A.y), Real(load.B.x), Real(load.B.y)});
      break;
    case DeckLoadKind::Area: {
      std::string polygon;
      if (!load.Polygon.empty()) polygon = " POLYGON";
      for (PlanePoint p : load.Polygon) polygon += " " + Real(p.x) + " " + Real(p.y);
      // The whole area line goes in as one field, so its inner blanks stay as built.
      Append(out, {"AREA " + Real(load.Value) + polygon});
      break;
    }
  }
}

// A list of bars as DECK reads it: runs of consecutive numbers as ranges.
std::string BarList(const std::vector<int32_t>& bars) {
  std::string list;
  // Looks for runs in which each number is one more than the one before. For example,
  // 3,4,5,8,10,11 gives "3-5,8,10-11". The input order is kept, so numbers out of order become
  // separate entries.
  for (std::size_t k = 0; k < bars.size();) {
    std::size_t end = k;
    while (end + 1 < bars.size() && bars[end + 1] == bars[end] + 1) ++end;
    list += (list.empty() ? "" : ",") + Int(bars[k]) + (end > k ? "-" + Int(bars[end]) : "");
    k = end + 1;
  }
  return list;
}

// Indexed by degree of freedom 1 to 3, to match the k loops below. Slot 0 is never read.
const char* const Dofs[4] = {"", "RX", "RY", "W"};

}  // namespace

std::string ModelFileText(const ModelStore& store, const std::vector<std::string>& notes) {
  std::string out;
  // The reserve is only an estimate from the counts; the string still grows past it if needed.
  out.reserve(static_cast<std::size_t>(store.NodeCount) * 120 + static_cast<std::size_t>(store.BarCount) * 20);
  // Block 1: the property count, then one line of four reals for each property, read from index 1.
  Append(out, {Int(store.PropertyCount)}, "section properties: p1*p2 = EI, p3*p4 = GJ");
  for (int32_t k = 1; k <= store.PropertyCount; ++k) {
    const SectionRecord& p = store.SectionProperty[k];
    Append(out, {Real(p.p1), Real(p.p2), Real(p.p3), Real(p.p4)});
  }
  // Blocks 2 to 4: the counts with a trailing note, then coordinates and bar ends with the
  // property index.
  Append(out, {Int(store.NodeCount), Int(store.BarCount)}, "nodes, bars");
  for (int32_t n = 1; n <= store.NodeCount; ++n) Append(out, {Real(store.NodeX[n]), Real(store.NodeY[n])});
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    Append(out, {Int(store.BarStartNode[b]), Int(store.BarEndNode[b]), Int(store.BarRecord[b].PropertyIndex)});
  }
  // Case 1's nodal loads are block 6: those of the file's block 6 with the
  // NODE statements of case 1 added, when the model has the extension.
  const Matrix& loads = store.Extension.Present ? store.Extension.Cases[1].NodalLoads : store.NodalLoads;
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    Append(out, {Real(loads(n, 1)), Real(loads(n, 2)), Real(loads(n, 3))});
  }
  // Block 7: the three restraint codes of each node, written as reals.
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    Append(out, {Real(store.NodalRestraints(n, 1)), Real(store.NodalRestraints(n, 2)),
                 Real(store.NodalRestraints(n, 3))});
  }
  const ModelExtension& x = store.Extension;
  // With neither the extension nor notes, the file ends right after block 7, with no blank line.
  if (!x.Present && notes.empty()) return out;
  out += LineEnd;
  for (const std::string& note : notes) out += note + LineEnd;
  // Notes alone follow one blank line; the extension header follows a second one.
  if (!x.Present) return out;

  out += LineEnd;
  Append(out, {"*LORVANA 1"});
  if (!x.ForceUnit.empty() || !x.LengthUnit.empty()) Append(out, {"UNITS", Token(x.ForceUnit), Token(x.LengthUnit)});
  // Only bars with an EI or GJ factor other than 1 get a MODIFY line.
  if (x.HasModifiers()) {
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      const BarModifier& m = x.Modifiers[b];
      if (m.EI != 1 || m.GJ != 1) Append(out, {"MODIFY", Int(b), "EI", Real(m.EI), "GJ", Real(m.GJ)});
    }
  }
  if (x.HasReleases()) {
    for (int32_t b = 1; b <= store.BarCount; ++b) {
      const BarRelease& r = x.Releases[b];
      // Each end's flags sit at 3*end+1 and 3*end+2: offsets 1 and 2 for the start, 4 and 5 for
      // the end. MY, from the higher offset, is written before MX.
      for (int end = 0; end < 2; ++end) {
        const char* which = end == 0 ? "START" : "END";
        if (r.Released[3 * end + 2]) Append(out, {"RELEASE", Int(b), which, "MY"});
        if (r.Released[3 * end + 1]) Append(out, {"RELEASE", Int(b), which, "MX"});
      }
    }
  }
  if (x.HasSprings) {
    for (int32_t n = 1; n <= store.NodeCount; ++n) {
      for (int k = 1; k <= 3; ++k) {
        // Only nonzero stiffnesses are written, each under the name of its degree of freedom.
        if (x.Springs(n, k) != 0) Append(out, {"SPRING", Int(n), Dofs[k], Real(x.Springs(n, k))});
      }
    }
  }
  // STATIONS is written only when the value differs from 10.
  if (x.Stations != 10) Append(out, {"STATIONS", Int(x.Stations)});
  if (!x.DeckBars.empty()) Append(out, {"DECK", BarList(x.DeckBars)});
  for (int32_t c = 1; c <= x.CaseCount(); ++c) {
    const LoadCase& loadCase = x.Cases[c];
    out += LineEnd;
    Append(out, {"CASE", Int(loadCase.Number), "\"" + loadCase.Name + "\""});
    // Case 1's nodal loads are block 6.
    for (int32_t n = 1; c > 1 && n <= store.NodeCount; ++n) {
      const double* load = loadCase.NodalLoads.Row(n);
      // A load is skipped only when all three components are +0. A -0 fails the signbit test, so
      // its NODE line is written and the sign survives the round trip.
      if (load[1] == 0 && load[2] == 0 && load[3] == 0 && !std::signbit(load[1]) && !std::signbit(load[2]) &&
          !std::signbit(load[3])) {
        continue;
      }
      Append(out, {"NODE", Int(n), Real(load[1]), Real(load[2]), Real(load[3])});
    }
    for (const BarLoad& load : loadCase.BarLoads) AppendBarLoad(out, load);
    for (const DeckLoad& load : loadCase.DeckLoads) AppendDeckLoad(out, load);
    if (loadCase.HasSettlements) {
      for (int32_t n = 1; n <= store.NodeCount; ++n) {
        for (int k = 1; k <= 3; ++k) {
          // A settlement of -0 is written too: it is the displacement reported at its support.
          const double settlement = loadCase.Settlements(n, k);
          // Settlements are written only at fixed degrees of freedom. Values at free or
          // spring-held ones are dropped.
          if (IsFixed(store.NodalRestraints(n, k)) && (settlement != 0 || std::signbit(settlement))) {
            Append(out, {"SETTLE", Int(n), Dofs[k], Real(settlement)});
          }
        }
      }
    }
  }
  if (x.CombinationCount() > 0) out += LineEnd;
  for (int32_t n = 1; n <= x.CombinationCount(); ++n) {
    const Combination& combination = x.Combinations[n];
    std::string terms;
    for (const CombinationTerm& term : combination.Terms) {
      // For example, factors 1.35 and 1.5 on cases 1 and 2 give "1.35*1 + 1.5*2", which goes in as
      // one field after the quoted name.
      terms += (terms.empty() ? "" : " + ") + Real(term.Factor) + "*" + Int(term.Case);
    }
    Append(out, {"COMBO", Int(n), "\"" + combination.Name + "\"", terms});
  }
  return out;
}

std::vector<std::string> GridNotes(const ModelStore& store, const std::string& slabName) {
  const SlabGrid& grid = store.Slab.Grid;
  int32_t beams = 0;
  // Counts the grid bars whose beam index is above 0, for the "under beams" figure.
  for (int32_t b = 1; b <= store.BarCount; ++b) beams += grid.Bars[b].beam > 0 ? 1 : 0;
  return {
      "The grid of the slab described in " + slabName + ", by the grillage analogy:",
      std::to_string(grid.X.size()) + " grid lines along X, " + std::to_string(grid.Y.size()) + " along Y; " +
          Counted(store.NodeCount, "node", "nodes") + ", " + Counted(store.BarCount, "bar", "bars") + " (" +
          std::to_string(beams) + " under beams), " + Counted(grid.Cells, "cell", "cells") + " on the slab.",
      "Each bar stands for the strip of slab halfway to its neighbours: I = b*h^3/12, J = b*h^3/6 times " +
          RoundTrip(store.Slab.Description.Torsion) + ".",
  };
}

}  // namespace lorvana
