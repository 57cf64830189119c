// model.run() and its results: numpy arrays copied out of the run's store,
// per load case and per combination, and the program's own report, JSON,
// CSV, drawings and summary made from the same store.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>

#include "analysis/Analysis.h"
#include "analysis/Influence.h"
#include "app/RunAnalysis.h"
#include "export/AlongBarsExport.h"
#include "export/Export.h"
#include "export/InfluenceExport.h"
#include "export/Results.h"
#include "export/SlabExport.h"
#include "python/Binding.h"

namespace lorvana::python {

namespace {

using Array = py::array_t<double>;

// A finished run: its own store, shared by every result set taken from it.
struct Results {
  // Shared, so every ResultSet, Envelope and Influence taken from a run keeps the store alive
  // after the Results object itself is gone.
  std::shared_ptr<const ModelStore> store;
  // The model's name, passed to the JSON, SVG and summary makers and shown by __repr__.
  std::string name;
};

// One load case or combination of a run.
struct ResultSet {
  std::shared_ptr<const ModelStore> store;
  ResultChoice choice;
  // Asks the store for this set's view on each call rather than holding one, so a ResultSet
  // carries only the shared pointer and the choice.
  ResultView View() const { return ResultsOf(*store, choice); }
};

// Only the store: the envelope itself lives in store.Envelope, and this type exposes it to Python.
struct Envelope {
  std::shared_ptr<const ModelStore> store;
};

// numpy leaves the cells of a new array unset, so each caller writes every cell; rows of 0 gives
// an empty array with the column count still set, e.g. 0 x 6.
Array NewArray(int64_t rows, int64_t cols) { return Array({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(cols)}); }

// A table of rows × cols as the store keeps it, from 1.
Array FromMatrix(const Matrix& m, int64_t rows, int64_t cols) {
  Array a = NewArray(rows, cols);
  auto out = a.mutable_unchecked<2>();
  for (int64_t r = 0; r < rows; ++r) {
    // Shifts the store's 1-based cells to numpy's 0-based ones: m(1, 1) lands at a[0, 0] and m(3,
    // 6) at a[2, 5].
    for (int64_t c = 0; c < cols; ++c) out(r, c) = m(r + 1, c + 1);
  }
  return a;
}

// Marks a degree of freedom that has no reaction, so it stands out from a true zero.
const double NaN = std::numeric_limits<double>::quiet_NaN();

ResultSet SetOf(const Results& r, ResultChoice::Kind kind, int32_t number) {
  // Checked first so an unknown number raises IndexError naming how many sets there are, instead
  // of reaching the store's tables.
  if (!Exists(*r.store, {kind, number})) {
    const bool isCase = kind == ResultChoice::Kind::Case;
    const ModelExtension& x = r.store->Extension;
    // Without the model extension the count is 1 for cases and 0 for combinations, the same rule
    // SetsOf uses.
    const int32_t count = !x.Present ? (isCase ? 1 : 0) : isCase ? x.CaseCount() : x.CombinationCount();
    throw py::index_error(std::string(isCase ? "load case " : "combination ") + std::to_string(number) +
                          ", but the model has " +
                          Counted(count, isCase ? "load case" : "combination", isCase ? "load cases" : "combinations"));
  }
  // Shares the run's store; no result table is copied until an array is asked for.
  return {r.store, {kind, number}};
}

std::vector<ResultSet> SetsOf(const Results& r, ResultChoice::Kind kind) {
  const ModelExtension& x = r.store->Extension;
  const bool isCase = kind == ResultChoice::Kind::Case;
  // So cases lists one set and combinations an empty list when the extension is absent; with it,
  // sets run from 1 to the count.
  const int32_t count = !x.Present ? (isCase ? 1 : 0) : isCase ? x.CaseCount() : x.CombinationCount();
  std::vector<ResultSet> sets;
  for (int32_t n = 1; n <= count; ++n) sets.push_back({r.store, {kind, n}});
  return sets;
}

// case= or combination= (at most one): which set a drawing shows; case 1
// when neither is given.
ResultChoice ChoiceOf(const Results& r, const py::object& loadCase, const py::object& combination) {
  // Both given is an error rather than a silent choice; then combination= is read, and otherwise
  // case=, defaulting to case 1.
  if (!loadCase.is_none() && !combination.is_none()) throw py::value_error("give case or combination, not both");
  if (!combination.is_none()) return SetOf(r, ResultChoice::Kind::Combination, Whole("combination", combination)).choice;
  // Going through SetOf validates the number, so an out-of-range case= raises IndexError before
  // any drawing is made.
  return SetOf(r, ResultChoice::Kind::Case, loadCase.is_none() ? 1 : Whole("case", loadCase)).choice;
}

// Maps the Python spellings to the report's station modes; "all" is StationLines::Every.
StationLines LinesOf(const std::string& stations) {
  if (stations == "by_size") return StationLines::BySize;
  if (stations == "all") return StationLines::Every;
  if (stations == "extremes") return StationLines::ExtremesOnly;
  throw py::value_error("stations must be \"by_size\", \"all\" or \"extremes\", not \"" + stations + "\"");
}

// The text, written to `path` when one is given, else returned.
py::object TextOrFile(const std::string& text, const py::object& path) {
  if (path.is_none()) return py::str(text);
  // The path is read from the Python object before the lock is released, since touching a
  // py::object needs the interpreter's lock.
  const std::string name = PathOf(path);
  {
    // Writing the file needs no Python state, so other Python threads may run meanwhile; the lock
    // comes back when this block ends, before py::none() is made.
    py::gil_scoped_release unlocked;
    Guarded([&] { WriteTextFile(name, text); });
  }
  return py::none();
}

// A text made from a run's store, without the interpreter's lock.
template <typename F>
std::string Made(F&& make) {
  // Everything make does runs without the lock, so it must not touch Python objects; callers pass
  // only C++ state such as the store and the name.
  py::gil_scoped_release unlocked;
  return Guarded(std::forward<F>(make));
}

// One influence surface of a run.
struct Influence {
  std::shared_ptr<const ModelStore> store;
  int32_t number = 1;
  // Both tables are indexed by the same number from 1, so Surface and Request of one Influence
  // describe the same surface.
  const InfluenceSurface& Surface() const { return store->Influence[number]; }
  const InfluenceRequest& Request() const { return store->Extension.Influences[number]; }
};

// {'value', 'node'} or {'value', 'bar', 'x'}, and 'point': (x, y).
py::dict PlaceOf(const InfluencePlace& p) {
  py::dict place;
  place["value"] = p.Value;
  // A positive Bar means the extreme lies along a bar, at X from its start; otherwise it is at
  // Node.
  if (p.Bar > 0) {
    place["bar"] = p.Bar;
    place["x"] = p.X;
  } else {
    place["node"] = p.Node;
  }
  place["point"] = py::make_tuple(p.PointX, p.PointY);
  return place;
}

// Named as in the JSON document.
py::dict RequestOf(const InfluenceRequest& r) {
  py::dict request;
  request["kind"] = InfluenceKindName(r.Kind);
  // Which keys appear follows the kind: AlongBar gets 'bar' and 'at', BarEnd gets 'bar' and 'end',
  // any other kind 'node'; every kind gets 'kind' and 'component'.
  const bool onBar = r.Kind == InfluenceKind::AlongBar || r.Kind == InfluenceKind::BarEnd;
  request[onBar ? "bar" : "node"] = r.Target;
  if (r.Kind == InfluenceKind::BarEnd) request["end"] = InfluenceEndName(r);
  request["component"] = InfluenceComponentName(r);
  if (r.Kind == InfluenceKind::AlongBar) request["at"] = r.At;
  return request;
}

// Rows come out bar by bar in numbering order, then in each bar's ordinate order, so one bar's
// rows are contiguous.
Array InfluenceAlongBars(const Influence& i) {
  const ModelStore& s = *i.store;
  int64_t rows = 0;
  // Counts every ordinate first so the array is allocated once at its final size; a bar with no
  // ordinates adds no rows.
  for (int32_t b = 1; b <= s.BarCount; ++b) rows += static_cast<int64_t>(i.Surface().OnBar(b).size());
  Array a = NewArray(rows, 3);
  auto out = a.mutable_unchecked<2>();
  int64_t r = 0;
  for (int32_t b = 1; b <= s.BarCount; ++b) {
    for (const InfluenceOrdinate& o : i.Surface().OnBar(b)) {
      // The bar number goes into a float64 column, since the whole table is one double array.
      out(r, 0) = b;
      out(r, 1) = o.X;
      out(r++, 2) = o.Value;
    }
  }
  return a;
}

Array AlongBarsTable(const ResultSet& s) {
  const ModelStore& store = *s.store;
  const ResultView v = s.View();
  int64_t rows = 0;
  // A view without along-bar results gives a 0 x 6 array rather than None, matching the
  // docstring's "empty".
  if (v.AlongBars) {
    for (int32_t b = 1; b <= store.BarCount; ++b) rows += static_cast<int64_t>((*v.AlongBars)[b].Stations.size());
  }
  Array a = NewArray(rows, 6);
  auto out = a.mutable_unchecked<2>();
  int64_t row = 0;
  // Fills in the same bar and station order as the count above, so row ends exactly at rows.
  for (int32_t b = 1; v.AlongBars && b <= store.BarCount; ++b) {
    for (const BarStation& station : (*v.AlongBars)[b].Stations) {
      const double values[6] = {double(b), station.X, station.Torsion, station.Moment, station.Shear,
                                station.Deflection};
      for (int c = 0; c < 6; ++c) out(row, c) = values[c];
      ++row;
    }
  }
  return a;
}

Array BarExtremesTable(const ResultSet& s) {
  const ModelStore& store = *s.store;
  const ResultView v = s.View();
  // One row per bar, so row b-1 is bar b; with no along-bar results the array has no rows at all.
  Array a = NewArray(v.AlongBars ? store.BarCount : 0, 10);
  auto out = a.mutable_unchecked<2>();
  for (int32_t b = 1; v.AlongBars && b <= store.BarCount; ++b) {
    const BarExtremes& e = (*v.AlongBars)[b].Extremes;
    // The five extremes in column order; extreme k fills columns 2k (value) and 2k+1 (x), so the
    // shear, k = 2, takes columns 4 and 5.
    const StationExtreme* each[5] = {&e.MaxMoment, &e.MinMoment, &e.Shear, &e.Torsion, &e.Deflection};
    for (int k = 0; k < 5; ++k) {
      out(b - 1, 2 * k) = each[k]->Value;
      out(b - 1, 2 * k + 1) = each[k]->X;
    }
  }
  return a;
}

Array ReactionsOf(const ResultSet& s) {
  const ModelStore& store = *s.store;
  // Copies every reaction, then overwrites with NaN each degree of freedom where HasReaction is
  // false, that is one with neither support nor spring.
  Array a = FromMatrix(*s.View().Reactions, store.NodeCount, 3);
  auto out = a.mutable_unchecked<2>();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    for (int k = 1; k <= 3; ++k) {
      if (!HasReaction(store, n, k)) out(n - 1, k - 1) = NaN;
    }
  }
  return a;
}

py::object SlabOf(const ResultSet& s) {
  const ModelStore& store = *s.store;
  // A model file has no slab, so None rather than an empty array.
  if (!store.Slab.Present) return py::none();
  const bool isCase = s.choice.kind == ResultChoice::Kind::Case;
  // The set's number indexes the case table or the combination table according to its kind; every
  // ResultSet comes from SetOf or SetsOf, which keep it within the count.
  const SlabResults& r = isCase ? store.Slab.CaseResults[s.choice.number] : store.Slab.CombinationResults[s.choice.number];
  // One row per node: w, mx, my, mxy, each a per-node table indexed from 1.
  Array a = NewArray(store.NodeCount, 4);
  auto out = a.mutable_unchecked<2>();
  for (int32_t n = 1; n <= store.NodeCount; ++n) {
    out(n - 1, 0) = r.W[n];
    out(n - 1, 1) = r.Mx[n];
    out(n - 1, 2) = r.My[n];
    out(n - 1, 3) = r.Mxy[n];
  }
  return py::object(std::move(a));
}

py::object SlabBeamsOf(const ResultSet& s) {
  const ModelStore& store = *s.store;
  if (!store.Slab.Present) return py::none();
  const bool isCase = s.choice.kind == ResultChoice::Kind::Case;
  const SlabResults& r = isCase ? store.Slab.CaseResults[s.choice.number] : store.Slab.CombinationResults[s.choice.number];
  int64_t rows = 0;
  // Two passes: count every beam's stations, then fill them in the same order.
  for (const SlabBeamResults& b : r.Beams) rows += static_cast<int64_t>(b.Stations.size());
  Array a = NewArray(rows, 6);
  auto out = a.mutable_unchecked<2>();
  int64_t row = 0;
  for (std::size_t k = 0; k < r.Beams.size(); ++k) {
    for (const SlabBeamStation& at : r.Beams[k].Stations) {
      // Beams carry no number of their own in the results, so the column gives the position in
      // r.Beams plus one.
      out(row, 0) = static_cast<double>(k + 1);
      out(row, 1) = at.s;
      out(row, 2) = at.Moment;
      out(row, 3) = at.BarMoment;
      out(row, 4) = at.Shear;
      out(row, 5) = at.Torsion;
      ++row;
    }
  }
  return py::object(std::move(a));
}

// Per node and degree of freedom, the largest or least value and the
// number of the set that gives it: nodes × 3 values and nodes × 3 numbers.
py::tuple NodeExtremes(const Table<NodeEnvelope>& table, int32_t nodes, bool largest, const ModelStore* reactionsOf) {
  Array values = NewArray(nodes, 3), sources = NewArray(nodes, 3);
  auto v = values.mutable_unchecked<2>();
  auto f = sources.mutable_unchecked<2>();
  for (int32_t n = 1; n <= nodes; ++n) {
    for (int k = 1; k <= 3; ++k) {
      const EnvelopeValue& e = largest ? table[n].Max[k] : table[n].Min[k];
      // Only reaction envelopes pass a store; displacement envelopes pass null and keep every
      // value.
      const bool none = reactionsOf && !HasReaction(*reactionsOf, n, k);
      v(n - 1, k - 1) = none ? NaN : e.Value;
      // The source number is written even where the value is NaN, so max_from and min_from stay
      // complete.
      f(n - 1, k - 1) = e.Source;
    }
  }
  return py::make_tuple(values, sources);
}

Array EnvelopeBars(const Envelope& e) {
  const ModelStore& store = *e.store;
  const ResultsEnvelope& env = store.Envelope;
  int64_t rows = 0;
  // Counts every station of every bar in env.Bars first, so the 14-column array is made once.
  for (int32_t b = 1; b <= env.Bars.Size(); ++b) rows += static_cast<int64_t>(env.Bars[b].size());
  Array a = NewArray(rows, 14);
  auto out = a.mutable_unchecked<2>();
  int64_t row = 0;
  for (int32_t b = 1; b <= env.Bars.Size(); ++b) {
    for (const EnvelopeStation& s : env.Bars[b]) {
      // Each extreme takes the component it is of from the station it came from, followed by its
      // source number as a double: e.g. MaxShear gives At.Shear in column 6 and its source in
      // column 7.
      const double values[14] = {double(b),          s.X,
                                 s.MaxMoment.At.Moment, double(s.MaxMoment.Source),
                                 s.MinMoment.At.Moment, double(s.MinMoment.Source),
                                 s.MaxShear.At.Shear,   double(s.MaxShear.Source),
                                 s.MinShear.At.Shear,   double(s.MinShear.Source),
                                 s.MaxTorsion.At.Torsion, double(s.MaxTorsion.Source),
                                 s.MinTorsion.At.Torsion, double(s.MinTorsion.Source)};
      for (int c = 0; c < 14; ++c) out(row, c) = values[c];
      ++row;
    }
  }
  return a;
}

SolverChoice SolverOf(const std::string& solver) {
  // Builds the list of known names while searching, used only in the error message; the first name
  // that matches returns at once.
  std::string names;
  for (const NamedSolver& s : SolverNames) {
    if (solver == s.name) return s.choice;
    names += std::string(names.empty() ? "" : ", ") + '"' + s.name + '"';
  }
  throw py::value_error("solver must be one of " + names + ", not \"" + solver + "\"");
}

}  // namespace

py::object RunModel(Model& model, const std::string& solver, const py::object& stations) {
  // A fresh store made from the model, owned by shared_ptr so the Results and every set taken from
  // it share it.
  auto store = std::make_shared<ModelStore>(Shaped(model));
  // An unknown solver name raises ValueError here, before any analysis.
  store->Solver = SolverOf(solver);
  if (!stations.is_none()) {
    // stations= overrides the division count only when given; checked here, before the run, so a
    // bad value raises ValueError at once.
    const int32_t divisions = Whole("stations", stations);
    if (divisions < 1 || divisions > MaxStations) {
      throw py::value_error("stations must be from 1 to " + std::to_string(MaxStations));
    }
    store->Extension.Stations = divisions;
  }
  // Analysis and reactions run in one call of RunUnlocked, with the lock released and Ctrl-C still
  // able to stop the run at its checks.
  RunUnlocked(*store, [&] {
    AnalyseModel(*store);
    ComputeReactions(*store);
  });
  // The store moves into Results; of the model only its name is kept beside it.
  return py::cast(Results{std::move(store), model.name});
}

void BindResults(py::module_& m) {
  py::class_<ResultSet>(m, "ResultSet", R"(The results of one load case or one combination of a run.

Arrays are numpy arrays of float64, copied out of the run, one row per node
or bar in the model's numbering (row 0 is node 1 or bar 1). Units are the
model's own. Signs: rotations and moments about the global X and Y axes by
the right-hand rule, translation and force along Z up positive; end forces
in the bar's own axes (local x from the start node to the end node, local z
along global Z).)")
      .def_property_readonly("kind", [](const ResultSet& s) {
        return s.choice.kind == ResultChoice::Kind::Case ? "case" : "combination";
      }, "\"case\" or \"combination\".")
      .def_property_readonly("number", [](const ResultSet& s) { return s.choice.number; },
                             "The case's or the combination's number, from 1.")
      .def_property_readonly("name", [](const ResultSet& s) {
        const ModelExtension& x = s.store->Extension;
        // Without the extension there are no named cases, so the name is empty.
        if (!x.Present) return std::string();
        return ModelText(s.choice.kind == ResultChoice::Kind::Case ? x.Cases[s.choice.number].Name
                                                                   : x.Combinations[s.choice.number].Name);
      }, "The name given in the model (\"\" when none).")
      .def_property_readonly("displacements", [](const ResultSet& s) {
        const ResultView v = s.View();
        Array a = NewArray(s.store->NodeCount, 3);
        auto out = a.mutable_unchecked<2>();
        for (int32_t n = 1; n <= s.store->NodeCount; ++n) {
          // Read through the view, which gives the case's or the combination's displacement at
          // node n, degree k from 1.
          for (int k = 1; k <= 3; ++k) out(n - 1, k - 1) = v.Displacement(n, k);
        }
        return a;
      }, "Nodes x 3: rotation about X, rotation about Y, translation (deflection) along Z.")
      .def_property_readonly("end_forces", [](const ResultSet& s) {
        // Bars x 6 from the view's end-force matrix, shifted to 0-based rows.
        return FromMatrix(*s.View().EndForces, s.store->BarCount, 6);
      }, R"(Bars x 6, in the bar's own axes, loads along the bar included: at the
start node torsion (moment about local x), bending (moment about local y),
shear (force along z); then the same three at the end node. The sagging
bending moment is column 1 at the start and minus column 4 at the end.)")
      .def_property_readonly("reactions", ReactionsOf, R"(Nodes x 3: moment about X, moment about Y, force along Z that the
supports and springs give each node; NaN on a degree of freedom with neither.)")
      .def_property_readonly("applied_loads", [](const ResultSet& s) {
        // Nodes x 3 copied from the view's load matrix; for a combination the view already holds
        // the factored loads.
        return FromMatrix(*s.View().AppliedLoads, s.store->NodeCount, 3);
      }, "Nodes x 3: the nodal loads (moment about X, moment about Y, force along Z); a combination's factored.")
      .def_property_readonly("equilibrium", [](const ResultSet& s) {
        const EquilibriumCheck& e = *s.View().Equilibrium;
        Array a = NewArray(3, 3);
        auto out = a.mutable_unchecked<2>();
        for (int k = 1; k <= 3; ++k) {
          // Row 0 loads, row 1 reactions, row 2 residual; column k-1 holds degree k.
          out(0, k - 1) = e.Applied[k];
          out(1, k - 1) = e.Reactions[k];
          out(2, k - 1) = e.Residual[k];
        }
        return a;
      }, R"(3 x 3: rows loads, reactions, residual (their sum, zero up to rounding);
columns moment about X, moment about Y (global axes through the origin),
force along Z.)")
      .def_property_readonly("along_bars", AlongBarsTable, R"(One row per station of every bar, bar by bar, x increasing: bar number,
x (from the start node), torsion, bending moment (sagging positive), shear
(dM/dx), deflection along Z. Empty for a model without load cases (the
extension of the model file, or a slab), whose run has no results along
the bars.)")
      .def("station_kinds", [](const ResultSet& s, int32_t bar) {
        const ResultView v = s.View();
        std::vector<std::string> kinds;
        // The bar is checked even when there are no along-bar results, so an unknown bar raises
        // IndexError while a known one may get an empty list.
        if (bar < 1 || bar > s.store->BarCount) throw py::index_error("no bar " + std::to_string(bar));
        if (v.AlongBars) {
          for (const BarStation& station : (*v.AlongBars)[bar].Stations) kinds.push_back(StationKindName(station.Kind));
        }
        return kinds;
      }, py::arg("bar"), R"(Why each station of `bar` is where it is, in the order of along_bars:
"division", "before_load", "after_load", "peak" or "other_peak".)")
      .def_property_readonly("bar_extremes", BarExtremesTable, R"(Bars x 10, each extreme then its x: the greatest moment, the least moment,
the largest shear, torsion and deflection in magnitude (with their signs).)")
      .def_property_readonly("slab", SlabOf, R"(For a slab, nodes x 4 per unit width: deflection w, mx, my, mxy (moments
sagging positive); None for a model file.)")
      .def_property_readonly("slab_beams", SlabBeamsOf, R"(For a slab, one row per station of every beam, beam by beam, s
increasing from its end of least X (or Y): beam number, s, the T's moment
(bar and the slab it overlaps), the bar's moment, shear, torsion; a place
where the values jump has a row for each side. None for a model file.)")
      .def("__repr__", [](const ResultSet& s) {
        return "<lorvana.ResultSet " + std::string(s.choice.kind == ResultChoice::Kind::Case ? "case " : "combination ") +
               std::to_string(s.choice.number) + ">";
      });

  py::class_<Envelope>(m, "Envelope", R"(The envelope over the combinations, or over the load cases when the
model has none. Each extreme comes with the number of the combination (or
case) that gives it; a tie goes to the lowest number.)")
      .def_property_readonly("over", [](const Envelope& e) {
        // The envelope's own flag tells whether it went over combinations or, for a model without
        // them, over cases.
        return e.store->Envelope.OverCombinations ? "combinations" : "cases";
      }, "\"combinations\" or \"cases\".")
      .def_property_readonly("bars", EnvelopeBars, R"(One row per bar station: bar, x, then the largest moment and its number,
the least moment and its number, the largest and least shear, the largest
and least torsion, each followed by its number (14 columns).)")
      .def_property_readonly("displacements", [](const Envelope& e) {
        const ModelStore& s = *e.store;
        // Two calls, largest then least, each giving values and sources; nullptr means no NaN
        // masking for displacements.
        py::tuple max = NodeExtremes(s.Envelope.Displacements, s.NodeCount, true, nullptr);
        py::tuple min = NodeExtremes(s.Envelope.Displacements, s.NodeCount, false, nullptr);
        return py::dict(py::arg("max") = max[0], py::arg("max_from") = max[1], py::arg("min") = min[0],
                        py::arg("min_from") = min[1]);
      }, "{'max', 'max_from', 'min', 'min_from'}: nodes x 3 each, as ResultSet.displacements.")
      .def_property_readonly("reactions", [](const Envelope& e) {
        const ModelStore& s = *e.store;
        // Passing the store masks with NaN, as ResultSet.reactions does, each degree of freedom
        // with no reaction.
        py::tuple max = NodeExtremes(s.Envelope.Reactions, s.NodeCount, true, &s);
        py::tuple min = NodeExtremes(s.Envelope.Reactions, s.NodeCount, false, &s);
        return py::dict(py::arg("max") = max[0], py::arg("max_from") = max[1], py::arg("min") = min[0],
                        py::arg("min_from") = min[1]);
      }, "{'max', 'max_from', 'min', 'min_from'}: nodes x 3 each, as ResultSet.reactions (NaN where none).");

  py::class_<Influence>(m, "Influence", R"(An influence surface of a run (INFLUENCE): the value of its result when a
unit force acts downward (-Z) at a point of the deck and nothing else loads
the grid. The ordinates read back to the bits of lorvana-cli's JSON.)")
      .def_property_readonly("number", [](const Influence& i) { return i.number; }, "Its number, from 1.")
      .def_property_readonly("name", [](const Influence& i) { return ModelText(i.Surface().Name); },
                             "Its name as the file gives it (\"\" when none).")
      .def_property_readonly("request", [](const Influence& i) { return RequestOf(i.Request()); },
                             R"(What it is of, as the JSON names it: {'kind', 'bar' or 'node', 'end' (bar_end),
'component', 'at' (along_bar)}.)")
      .def_property_readonly("at_nodes", [](const Influence& i) {
        // A 1-D array: at_nodes[n - 1] is node n's ordinate.
        Array a({static_cast<py::ssize_t>(i.store->NodeCount)});
        auto out = a.mutable_unchecked<1>();
        for (int32_t n = 1; n <= i.store->NodeCount; ++n) out(n - 1) = i.Surface().AtNodes[n];
        return a;
      }, "The ordinate of a unit force at each node (node n at index n - 1).")
      .def_property_readonly("along_bars", InfluenceAlongBars, R"(One row per station of every bar, bar by bar, x increasing: bar number,
x from its start node, ordinate; where the ordinate jumps under the force
(a shear at its own point), two rows at that x: the force coming from the
start's side, then the force there.)")
      .def_property_readonly("max", [](const Influence& i) { return PlaceOf(i.Surface().Max); },
                             "The largest ordinate: {'value', 'node'} or {'value', 'bar', 'x'}, and 'point': (x, y).")
      .def_property_readonly("min", [](const Influence& i) { return PlaceOf(i.Surface().Min); }, "The least ordinate, as max.")
      .def("__repr__", [](const Influence& i) {
        // Names the surface by its number and its kind's name, the same name RequestOf puts under
        // 'kind'.
        return "<lorvana.Influence " + std::to_string(i.number) + " " + InfluenceKindName(i.Request().Kind) + ">";
      });

  py::class_<Results>(m, "Results", R"(What model.run() gives: every load case and combination, the envelope,
and the program's own outputs of the run.

results.cases and results.combinations list ResultSet objects;
results.case(n) and results.combination(n) take one. The arrays of case 1
are also results.displacements, results.end_forces and results.reactions.)")
      .def_property_readonly("cases", [](const Results& r) { return SetsOf(r, ResultChoice::Kind::Case); },
                             "Every load case, in order (one, case 1, for a model without load cases).")
      .def_property_readonly("combinations", [](const Results& r) { return SetsOf(r, ResultChoice::Kind::Combination); },
                             "Every combination, in order.")
      .def("case", [](const Results& r, int32_t n) { return SetOf(r, ResultChoice::Kind::Case, n); }, py::arg("number"),
           "Load case `number` (from 1).")
      .def("combination", [](const Results& r, int32_t n) { return SetOf(r, ResultChoice::Kind::Combination, n); },
           py::arg("number"), "Combination `number` (from 1).")
      .def_property_readonly("displacements", [](const Results& r) -> py::object {
        // Goes through the Python ResultSet so these shortcuts return exactly what
        // case(1).displacements would, SetOf's checks included.
        return py::cast(SetOf(r, ResultChoice::Kind::Case, 1)).attr("displacements");
      }, "Case 1's displacements (see ResultSet.displacements).")
      .def_property_readonly("end_forces", [](const Results& r) -> py::object {
        return py::cast(SetOf(r, ResultChoice::Kind::Case, 1)).attr("end_forces");
      }, "Case 1's end forces (see ResultSet.end_forces).")
      .def_property_readonly("reactions", [](const Results& r) -> py::object {
        return py::cast(SetOf(r, ResultChoice::Kind::Case, 1)).attr("reactions");
      }, "Case 1's reactions (see ResultSet.reactions).")
      .def_property_readonly("envelope", [](const Results& r) -> py::object {
        // Without the extension there is no envelope to show, so None.
        if (!r.store->Extension.Present) return py::none();
        return py::cast(Envelope{r.store});
      }, "The Envelope; None for a model without load cases.")
      .def_property_readonly("influence", [](const Results& r) {
        py::dict surfaces;
        // Keys are Python ints from 1, matching the surfaces' numbers in the store.
        for (int32_t n = 1; n <= r.store->Influence.Size(); ++n) surfaces[py::int_(n)] = Influence{r.store, n};
        return surfaces;
      }, "The influence surfaces by their numbers: {1: Influence, ...}; empty without INFLUENCE.")
      .def("influence_at", [](const Results& r, int32_t n, double x, double y) {
        // The number is checked while the lock is held; locating the point and computing the
        // ordinate happen after releasing it.
        RequireFinite({{"x", x}, {"y", y}});
        const ModelStore& s = *r.store;
        if (!InfluenceExists(s, n)) {
          throw py::index_error("influence surface " + std::to_string(n) + ", but the model has " +
                                Counted(s.Influence.Size(), "influence surface", "influence surfaces"));
        }
        py::gil_scoped_release unlocked;
        return Guarded([&] {
          const DeckPlace place = LocateOnDeck(s, {x, y});
          // A point off the deck is thrown as EModelError, the type ClassOf maps to
          // lorvana.ModelError, with place.Why as the detail.
          if (place.kind == DeckPlace::Off) {
            throw EModelError("No load may stand at (" + RoundTrip(x) + ", " + RoundTrip(y) + "): it is off the deck.",
                              place.Why);
          }
          return OrdinateAt(s, s.Influence[n], place);
        });
      }, py::arg("number"), py::arg("x"), py::arg("y"), R"(The ordinate of influence surface `number` for a unit force downward at
(x, y), anywhere on the deck: on a bar exact, inside a cell the corners'
ordinates by their shares. A point off the deck is a lorvana.Error.)")
      .def_property_readonly("solver", [](const Results& r) {
        // An empty solver name means the default, reported as "exact".
        return SolverName(*r.store).empty() ? std::string("exact") : SolverName(*r.store);
      }, "The solver the run used: \"exact\", \"renumbered\" or \"sparse\".")
      .def_property_readonly("notes", [](const Results& r) { return r.store->ReadNotes; },
                             "What the reader found worth a warning in the file it read all the same.")
      .def("write_report", [](const Results& r, const py::object& path, const std::string& stations) {
        // Path and station mode are read before releasing the lock, since PathOf reads a Python
        // object.
        const std::string name = PathOf(path);
        const StationLines lines = LinesOf(stations);
        py::gil_scoped_release unlocked;
        Guarded([&] { WriteReport(*r.store, name, lines); });
      }, py::arg("path"), py::arg("stations") = "by_size", R"(Writes the report, as lorvana-cli writes it, to `path` (created or
replaced once complete). stations: "by_size" (every station up to 200 bars,
the extremes alone above), "all" or "extremes".)")
      .def("to_json", [](const Results& r, const py::object& path) {
        // The JSON is made without the lock; TextOrFile then returns it or writes it to path.
        return TextOrFile(Made([&] { return JsonText(*r.store, r.name); }), path);
      }, py::arg("path") = py::none(), "The JSON document of lorvana-cli --json, written to `path`, or returned when None.")
      .def("to_csv", [](const Results& r, const py::object& folder) {
        const std::string name = PathOf(folder);
        py::gil_scoped_release unlocked;
        Guarded([&] {
          // All CSV texts are made before the folder is made, so a failure while making them
          // leaves no new folder behind.
          const std::vector<NamedText> files = CsvTexts(*r.store);
          MakeFolder(name);
          // Files are written one by one, each name appended to the folder after a '/'.
          for (const NamedText& file : files) WriteTextFile(name + "/" + file.name, file.text);
        });
      }, py::arg("folder"), "The CSV files of lorvana-cli --csv, in `folder` (made when it does not exist).")
      .def("svg", [](const Results& r, const py::object& path, const py::object& loadCase, const py::object& combination,
                    const std::string& drawing) {
        // The choice is resolved first, so a bad case= or combination= raises even for "envelope",
        // which ignores it.
        const ResultChoice choice = ChoiceOf(r, loadCase, combination);
        std::string text;
        // Each drawing is made without the lock; the choice is passed to plan and deflection only.
        if (drawing == "plan") text = Made([&] { return SvgText(*r.store, r.name, choice); });
        else if (drawing == "deflection") text = Made([&] { return DeflectionSvgText(*r.store, r.name, choice); });
        else if (drawing == "envelope" && r.store->Extension.Present) text = Made([&] { return EnvelopeSvgText(*r.store, r.name); });
        else if (drawing == "envelope") throw py::value_error("a model without load cases has no envelope to draw");
        else throw py::value_error("drawing must be \"plan\", \"envelope\" or \"deflection\", not \"" + drawing + "\"");
        return TextOrFile(text, path);
      }, py::arg("path") = py::none(), py::kw_only(), py::arg("case") = py::none(), py::arg("combination") = py::none(),
         py::arg("drawing") = "plan", R"(A drawing, as lorvana-cli draws it, written to `path` or returned when None.
drawing: "plan" (--svg; a slab's contour maps for a slab), "envelope"
(--svg-envelope) or "deflection" (--svg-deflection); case= or combination=
chooses what "plan" and "deflection" show (case 1 by default).)")
      .def("summary", [](const Results& r) { return Guarded([&] { return SummaryText(*r.store, r.name); }); },
           "The lines of lorvana-cli --summary.")
      .def("__repr__", [](const Results& r) {
        return "<lorvana.Results of " + r.name + ": " + Counted(r.store->NodeCount, "node", "nodes") + ", " +
               Counted(r.store->BarCount, "bar", "bars") + ">";
      });
}

}  // namespace lorvana::python
