// lorvana.Model: a model read from a file or built statement by statement,
// into the same tables the reader fills. Each step follows the reader: the
// same derived fields (a bar's length and direction), the same numbering
// from 1, the same rules with the same messages, so that a model built here
// and the same model read from a file run to the same bits.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/functional.h>
#include <pybind11/stl.h>

#include <functional>
#include <optional>

#include "app/RunAnalysis.h"
#include "export/Export.h"
#include "export/ModelFile.h"
#include "model/ExtensionRules.h"
#include "model/ExtensionStatement.h"
#include "model/FloatFaults.h"
#include "model/ReadModel.h"
#include "python/Binding.h"

namespace lorvana::python {

namespace {

using ModelPtr = std::shared_ptr<Model>;

// One load case of a model, by number.
struct Case {
  // Shared with the Python Model object, so a Case stays usable however long Python keeps it.
  // AddCombination compares this pointer to turn away a case that belongs to another model.
  ModelPtr model;
  // Numbered from 1. CaseOf checks it against the model's case count, and AddCase hands out the
  // count just reached.
  int32_t number = 0;
};

// Model rules are refused as EModelError, kept apart from the py::value_error and py::type_error
// used for malformed arguments. Being [[noreturn]], it can stand alone in a branch.
[[noreturn]] void Refuse(const std::string& why) { throw EModelError(why); }

// A table of nodes × 3 with `rows` rows, the entries it had kept.
void Grow(Matrix& m, int64_t rows, double fill) {
  // Builds a fresh rows × 3 table with 1-based indexing. It copies each row `m` already had and
  // gives later rows `fill`. Example: `m` has 2 rows, rows = 4, fill = 1, so rows 1–2 are copied
  // and rows 3–4 become 1. If rows is smaller than m.Rows(), the extra rows are dropped.
  Matrix grown;
  grown.Resize(rows, 3);
  for (int64_t r = 1; r <= rows; ++r) {
    for (int64_t c = 1; c <= 3; ++c) grown(r, c) = r <= m.Rows() ? m(r, c) : fill;
  }
  m = std::move(grown);
}

void RequireBuildable(const Model& model) {
  // A slab's grid is regenerated from its description, so every editing path refuses it with a
  // ValueError. It is not sent through Refuse.
  if (model.store->Slab.Present) {
    throw py::value_error("the grid of a slab is made from its description: change the Slab and mesh it again");
  }
}

void RequireNode(const ModelStore& store, int32_t n) {
  // Valid numbers run from 1 to NodeCount. Example: in a model with 3 nodes, both 0 and 4 are
  // refused, and the message states the count.
  if (n < 1 || n > store.NodeCount) {
    Refuse("There is no node " + std::to_string(n) + ": the model has " + Counted(store.NodeCount, "node", "nodes"));
  }
}

void RequireBar(const ModelStore& store, int32_t b) {
  if (b < 1 || b > store.BarCount) {
    Refuse("There is no bar " + std::to_string(b) + ": the model has " + Counted(store.BarCount, "bar", "bars"));
  }
}

// A bar, a list of bars or "all", as the extension's lists are.
std::vector<int32_t> BarList(const ModelStore& store, const py::object& bars) {
  // Every refusal here is a TypeError. Only a number that parses but names no bar becomes a model
  // error, through RequireBar.
  const std::string expected = "bars must be a bar number, a list of them or \"all\", not ";
  std::vector<int32_t> list;
  // A str is tested first because it is also iterable. Only "all" is accepted, in any letter case,
  // and it expands to 1..BarCount. With no bars it is an empty list, and none of these numbers
  // needs a range check.
  if (py::isinstance<py::str>(bars)) {
    if (Upper(bars.cast<std::string>()) != "ALL") throw py::type_error(expected + std::string(py::repr(bars)));
    for (int32_t b = 1; b <= store.BarCount; ++b) list.push_back(b);
    return list;
  }
  // Any iterable is accepted, such as a list, a tuple or a numpy array. Each element goes through
  // Whole, so a float element is a TypeError. Duplicates are kept, so such a bar is handled more
  // than once.
  if (py::isinstance<py::iterable>(bars)) {
    for (py::handle b : bars) list.push_back(Whole("bars", b));
  } else if (PyIndex_Check(bars.ptr())) {
    list.push_back(Whole("bars", bars));
  } else {
    throw py::type_error(expected + TypeName(bars));
  }
  // The range check runs only after the whole list has parsed, and before any caller changes the
  // model.
  for (int32_t b : list) RequireBar(store, b);
  return list;
}

// The extension comes with the first statement of its kind: case 1 holds
// block 6's nodal loads, as when the reader meets *LORVANA 1.
ModelExtension& Extension(Model& model) {
  // Shaped runs first so that the block 6 loads copied into case 1 have one row per node.
  ModelStore& store = Shaped(model);
  ModelExtension& x = store.Extension;
  // Once present, the extension is returned unchanged. Only the first call builds it, so later
  // statements never reset its cases.
  if (x.Present) return x;
  x = ModelExtension{};
  x.Present = true;
  LoadCase first;
  first.Number = 1;
  // Case 1 takes over whatever block 6 already holds. From then on, AddNodalLoad writes case 1
  // loads to both tables, which keeps them in step.
  first.NodalLoads = store.NodalLoads;
  first.Settlements.Resize(store.NodeCount, 3);
  x.Cases.Append(std::move(first));
  x.Springs.Resize(store.NodeCount, 3);
  return x;
}

// Adds `load` to degree of freedom k of node n in case c: the first load
// there is taken as given, later ones add to it. Case 1's are block 6's too.
void AddNodalLoad(Model& model, int32_t c, int32_t n, const double load[4]) {
  // Shaped guarantees a NodalLoads row for node n and a `given` vector of 3·NodeCount + 1 entries
  // for every case. The index e below relies on both.
  ModelStore& store = Shaped(model);
  RequireNode(store, n);
  // Requires an entry for case c. The constructor makes entries 0 and 1, AddCase appends one per
  // new case, and ReadModelFile sizes them for the cases it read.
  std::vector<bool>& given = model.given[static_cast<std::size_t>(c)];
  for (int k = 1; k <= 3; ++k) {
    // Flat 1-based index of degree of freedom k of node n. Example: node 2, k = 3 gives e = 3·1 +
    // 3 = 6.
    const int64_t e = 3 * (int64_t{n} - 1) + k;
    // The first load is stored as given rather than added to 0, because 0 + (−0) is +0 in IEEE
    // arithmetic. Storing it keeps a −0 load as −0, as the reader does.
    const bool first = !given[static_cast<std::size_t>(e)];
    given[static_cast<std::size_t>(e)] = true;
    // Case 1 always writes block 6, whether or not the extension exists.
    if (c == 1) store.NodalLoads[e] = first ? load[k] : store.NodalLoads[e] + load[k];
    // For c > 1, the load reaches a table only if the extension is present. Case.add_load makes
    // sure of it before calling.
    if (store.Extension.Present) {
      Matrix& loads = store.Extension.Cases[c].NodalLoads;
      loads[e] = first ? load[k] : loads[e] + load[k];
    }
  }
}

// The tables of nodes × 3 follow the nodes when they are next needed, so
// that adding the nodes one by one copies them once, not once a node.
int32_t AddNode(Model& model, double x, double y) {
  // NodeCount grows without resizing the per-node tables. Shaped brings them up to date the next
  // time one is needed.
  RequireBuildable(model);
  RequireFinite({{"x", x}, {"y", y}});
  ModelStore& store = *model.store;
  store.NodeX.Append(x);
  store.NodeY.Append(y);
  // The incremented count is the new node's number.
  return ++store.NodeCount;
}

int32_t AddBar(Model& model, int32_t start, int32_t end, int32_t section) {
  RequireBuildable(model);
  ModelStore& store = *model.store;
  // CheckBarReferences and ComputeBarGeometry run before anything is appended. A refused bar
  // therefore leaves every bar table as it was.
  const int32_t b = store.BarCount + 1;
  BarData bar;
  bar.PropertyIndex = section;
  CheckBarReferences(store, b, start, end, section);
  {
    // The FloatEnvironment is scoped to the geometry calculation alone and ends at the closing
    // brace, before the tables change.
    FloatEnvironment environment;
    ComputeBarGeometry(store, b, start, end, bar, "");
  }
  store.BarStartNode.Append(start);
  store.BarEndNode.Append(end);
  store.BarRecord.Append(bar);
  store.BarCount = b;
  ModelExtension& x = store.Extension;
  // Releases and Modifiers, once started, need one entry per bar, because they are indexed by bar
  // number. Appending an empty entry keeps a bar added after release() or modify() in line with
  // its number.
  if (x.HasReleases()) x.Releases.Append({});
  if (x.HasModifiers()) x.Modifiers.Append({});
  return b;
}


void Fix(Model& model, int32_t n, bool rx, bool ry, bool w) {
  RequireBuildable(model);
  ModelStore& store = Shaped(model);
  RequireNode(store, n);
  // Index 0 is unused, so that k = 1..3 matches rx, ry and w as in the tables.
  const bool fixed[4] = {false, rx, ry, w};
  for (int k = 1; k <= 3; ++k) {
    // Making a degree of freedom fixed is refused if it carries a spring.
    if (fixed[k] && store.Extension.Present && store.Extension.Springs(n, k) != 0) {
      Refuse("node " + std::to_string(n) + " has a spring in " + DofName(k) + ": a spring needs a free degree of freedom");
    }
    // Freeing a degree of freedom (fixed[k] false) is refused if any load case settles it. The
    // loop does not run when fixed[k] is true.
    for (int32_t c = 1; !fixed[k] && c <= store.Extension.CaseCount(); ++c) {
      if (store.Extension.Cases[c].Settlements(n, k) != 0) {
        Refuse("node " + std::to_string(n) + " settles in " + DofName(k) + " in load case " + std::to_string(c) +
               ": a settlement needs a fixed degree of freedom");
      }
    }
  }
  // Block 7's codes: 0 fixes the degree of freedom, 1 frees it.
  for (int k = 1; k <= 3; ++k) store.NodalRestraints(n, k) = fixed[k] ? 0.0 : 1.0;
}

void AddSpring(Model& model, int32_t n, double rx, double ry, double w) {
  RequireBuildable(model);
  RequireFinite({{"rx", rx}, {"ry", ry}, {"w", w}});
  ModelStore& store = Shaped(model);
  RequireNode(store, n);
  const double stiffness[4] = {0, rx, ry, w};
  for (int k = 1; k <= 3; ++k) {
    // Zero means no spring, so it is skipped and never checked against a fixed degree of freedom.
    if (stiffness[k] < 0) Refuse(NegativeSpring);
    if (stiffness[k] == 0) continue;
    // SpringOnFixed returns a reason, or an empty string when the spring is allowed.
    const std::string why = SpringOnFixed(store, n, k);
    if (!why.empty()) Refuse(why);
  }
  // The extension is created only after every stiffness has passed. A refused spring leaves a
  // plain model plain.
  ModelExtension& x = Extension(model);
  for (int k = 1; k <= 3; ++k) {
    if (stiffness[k] == 0) continue;
    // Stiffnesses accumulate: 100 and then 50 on the same degree of freedom gives 150.
    x.Springs(n, k) = x.Springs(n, k) + stiffness[k];
    x.HasSprings = true;
  }
}

void Release(Model& model, const py::object& bars, const std::string& ends, const std::string& actions) {
  RequireBuildable(model);
  // The bars are parsed and range-checked before `ends` and `actions`, so a bad bar is reported
  // first.
  const std::vector<int32_t> list = BarList(*model.store, bars);
  const bool atStart = ends == "start" || ends == "both";
  const bool atEnd = ends == "end" || ends == "both";
  if (!atStart && !atEnd) throw py::value_error("ends must be \"start\", \"end\" or \"both\", not \"" + ends + "\"");
  const bool bending = actions == "my" || actions == "all";
  const bool torsion = actions == "mx" || actions == "all";
  if (!bending && !torsion) throw py::value_error("actions must be \"my\", \"mx\" or \"all\", not \"" + actions + "\"");
  ModelExtension& x = Extension(model);
  // Sized to BarCount on first use. From then on, AddBar appends one entry per new bar.
  if (!x.HasReleases()) x.Releases.Resize(model.store->BarCount);
  for (int32_t b : list) {
    BarRelease& r = x.Releases[b];
    for (int end = 0; end < 2; ++end) {
      if ((end == 0 && !atStart) || (end == 1 && !atEnd)) continue;
      // Six flags per bar, three per end, at 3·end + slot: slot 2 is bending (my) and slot 1 is
      // torsion (mx). Example: ends="end", actions="all" sets indices 4 and 5. Flags are only ever
      // set here, never cleared.
      if (bending) r.Released[3 * end + 2] = true;
      if (torsion) r.Released[3 * end + 1] = true;
    }
  }
}

void Modify(Model& model, const py::object& bars, const py::object& ei, const py::object& gj) {
  RequireBuildable(model);
  const std::vector<int32_t> list = BarList(*model.store, bars);
  // None means not given. Each argument is validated by Real, which names it in any error.
  const std::optional<double> onEI = OptionalReal("ei", ei), onGJ = OptionalReal("gj", gj);
  if (!onEI && !onGJ) throw py::value_error("give ei, gj or both");
  // value_or(0) lets a missing factor pass. A factor of zero is accepted; only a negative one is
  // refused.
  if (onEI.value_or(0) < 0 || onGJ.value_or(0) < 0) Refuse(NegativeFactor);
  ModelExtension& x = Extension(model);
  if (!x.HasModifiers()) x.Modifiers.Resize(model.store->BarCount);
  for (int32_t b : list) {
    // Assignment, not accumulation: a later factor on the same bar replaces the earlier one.
    if (onEI) x.Modifiers[b].EI = *onEI;
    if (onGJ) x.Modifiers[b].GJ = *onGJ;
  }
}

Case AddCase(const ModelPtr& model, const std::string& name) {
  RequireBuildable(*model);
  // The name is checked before anything changes. A name with a double quote or a control character
  // would break the model file's quoted name.
  Name("name", name);
  ModelExtension& x = Extension(*model);
  // The first call names case 1 instead of adding a case. A model read with the extension has
  // caseNamed set, so every add_case on it appends.
  if (!model->caseNamed) {
    model->caseNamed = true;
    x.Cases[1].Name = name;
    return {model, 1};
  }
  const ModelStore& store = *model->store;
  LoadCase c;
  c.Number = x.CaseCount() + 1;
  c.Name = name;
  // The new case's tables start at zero, one row per current node. Shaped grows them as nodes are
  // added.
  c.NodalLoads.Resize(store.NodeCount, 3);
  c.Settlements.Resize(store.NodeCount, 3);
  x.Cases.Append(std::move(c));
  // The new case's `given` entry starts all false, so its first load at each degree of freedom is
  // taken as given.
  model->given.emplace_back(static_cast<std::size_t>(EquationCount(store)) + 1, false);
  return {model, x.CaseCount()};
}

Case CaseOf(const ModelPtr& model, int32_t number) {
  const ModelExtension& x = model->store->Extension;
  // Without the extension a model still has case 1. Example: with 3 cases, number 4 or 0 raises
  // IndexError, not a model error.
  const int32_t count = x.Present ? x.CaseCount() : 1;
  if (number < 1 || number > count) {
    throw py::index_error("load case " + std::to_string(number) + ", but the model has " +
                          Counted(count, "load case", "load cases"));
  }
  return {model, number};
}

int32_t AddCombination(const ModelPtr& model, const std::string& name, const py::dict& factors) {
  RequireBuildable(*model);
  Combination combination;
  combination.Name = Name("name", name);
  for (auto [key, factor] : factors) {
    // The model pointers are compared, so a Case from a different Model is refused even if its
    // number exists here.
    if (py::isinstance<Case>(key) && key.cast<Case>().model != model) {
      throw py::value_error("factors: case " + std::to_string(key.cast<Case>().number) + " is a case of another model");
    }
    // A key is either a Case or anything Whole accepts. Terms keep the dict's iteration order.
    const int32_t c = py::isinstance<Case>(key) ? key.cast<Case>().number : Whole("a case in factors", key);
    combination.Terms.push_back({c, Real(("the factor of case " + std::to_string(c)).c_str(), factor)});
  }
  if (combination.Terms.empty()) throw py::value_error("a combination needs at least one case and its factor");
  // Case numbers are checked against the current count without creating the extension; a plain
  // model counts as having one case.
  const ModelExtension& now = model->store->Extension;
  combination.Number = now.CombinationCount() + 1;
  for (const CombinationTerm& term : combination.Terms) {
    const std::string why = MissingCase(combination.Number, term.Case, now.Present ? now.CaseCount() : 1);
    if (!why.empty()) Refuse(why);
  }
  // The extension is created only after all terms pass, so a refused combination leaves a plain
  // model plain.
  ModelExtension& x = Extension(*model);
  x.Combinations.Append(std::move(combination));
  return x.CombinationCount();
}

// A load along each bar of `bars` in case c: over the stretch [start, end]
// (the whole bar when neither is given) or, for a concentrated load, at
// `at`; distances from the bar's start node.
void AddBarLoad(const Case& c, const py::object& bars, BarLoad load, const py::object& start, const py::object& end,
                std::optional<double> at = std::nullopt) {
  Model& model = *c.model;
  RequireBuildable(model);
  ModelStore& store = *model.store;
  const std::vector<int32_t> list = BarList(store, bars);
  const std::optional<double> first = OptionalReal("start", start), last = OptionalReal("end", end);
  const bool stretch = first || last;
  // Exactly one of start and end given is refused. Neither means the whole bar.
  if (stretch && !(first && last)) throw py::value_error("give both start and end, or neither");
  // Example: a point load at = 2 gives from = to = 2. A stretch with start 1 and end 3 gives from
  // = 1, to = 3. Neither gives 0 and 0, replaced below by the whole bar.
  const double from = at ? *at : stretch ? *first : 0;
  const double to = at ? from : stretch ? *last : 0;
  if (stretch) {
    // The direction is checked once for all bars, since it does not depend on the bar.
    const std::string why = BackwardStretch(from, to);
    if (!why.empty()) Refuse(why);
  }
  for (int32_t b : list) {
    for (double x : {from, to}) {
      // Both ends are checked against every listed bar before any load is stored. One bar too
      // short for the stretch refuses the load on all of them.
      const std::string why = at || stretch ? OffBar(store, b, x) : "";
      if (!why.empty()) Refuse(why);
    }
  }
  ModelExtension& x = Extension(model);
  for (int32_t b : list) {
    BarLoad on = load;
    on.Bar = b;
    // A whole-bar load runs from 0 to the bar's stored Length. Given distances go through
    // PositionOnBar.
    on.From = at || stretch ? PositionOnBar(store, b, from) : 0;
    on.To = at || stretch ? PositionOnBar(store, b, to) : store.BarRecord[b].Length;
    // A bar load on case 1 creates the extension through the call above, since only the extension
    // holds loads along bars.
    x.Cases[c.number].BarLoads.push_back(on);
  }
}

// The values of a load, each named as its argument.
BarLoad LoadOf(BarLoadKind kind, const char* name1, double value1, const char* name2, double value2) {
  // Single-value kinds pass the same value twice, so Value1 equals Value2 for them.
  RequireFinite({{name1, value1}, {name2, value2}});
  BarLoad load;
  load.Kind = kind;
  load.Value1 = value1;
  load.Value2 = value2;
  return load;
}

void Settle(const Case& c, int32_t n, const py::object& rx, const py::object& ry, const py::object& w) {
  Model& model = *c.model;
  RequireBuildable(model);
  ModelStore& store = Shaped(model);
  RequireNode(store, n);
  // None means not given; an explicit 0 is still a settlement.
  const std::optional<double> values[4] = {std::nullopt, OptionalReal("rx", rx), OptionalReal("ry", ry),
                                           OptionalReal("w", w)};
  for (int k = 1; k <= 3; ++k) {
    if (!values[k]) continue;
    // Every given component is checked against the restraints before any is stored, so a refusal
    // changes nothing.
    const std::string why = SettlementOnFree(store, n, k);
    if (!why.empty()) Refuse(why);
  }
  LoadCase& loadCase = Extension(model).Cases[c.number];
  for (int k = 1; k <= 3; ++k) {
    if (!values[k]) continue;
    // A settlement replaces the earlier one, unlike nodal loads and springs, which add.
    loadCase.Settlements(n, k) = *values[k];
    loadCase.HasSettlements = true;
  }
}

py::array_t<double> Rows(int64_t rows, int64_t cols, const std::function<double(int64_t, int64_t)>& entry) {
  // The entry callback takes 1-based row and column, as the model tables use, and is written into
  // 0-based numpy indices. A count of zero gives a (0, cols) array.
  py::array_t<double> a({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(cols)});
  auto out = a.mutable_unchecked<2>();
  for (int64_t r = 0; r < rows; ++r) {
    for (int64_t c = 0; c < cols; ++c) out(r, c) = entry(r + 1, c + 1);
  }
  return a;
}

}  // namespace

ModelStore& Shaped(Model& model) {
  ModelStore& store = *model.store;
  const int32_t n = store.NodeCount;
  // NodalLoads serves as the marker: when its row count matches NodeCount, every other per-node
  // table is taken to be in step with it.
  if (store.NodalLoads.Rows() == n) return store;
  Grow(store.NodalLoads, n, 0);
  Grow(store.NodalRestraints, n, 1);  // a new node is free
  ModelExtension& x = store.Extension;
  if (x.Present) {
    for (int32_t c = 1; c <= x.CaseCount(); ++c) {
      Grow(x.Cases[c].NodalLoads, n, 0);
      Grow(x.Cases[c].Settlements, n, 0);
    }
    Grow(x.Springs, n, 0);
  }
  // Read models keep their existing `true` entries. New nodes add `false` entries, so their first
  // load is taken as given.
  for (std::vector<bool>& given : model.given) given.resize(3 * static_cast<std::size_t>(n) + 1, false);
  return store;
}

Model ReadModelFile(const std::string& path) {
  Model model;
  model.name = path;
  // The reading runs through RunUnlocked, without the interpreter's lock.
  RunUnlocked(*model.store, [&] { ReadInput(*model.store, path); });
  const ModelStore& store = *model.store;
  // Every degree of freedom of a case read has had its load.
  const int32_t cases = store.Extension.Present ? store.Extension.CaseCount() : 1;
  // Every entry is marked given, so a later add_load on a read model adds to the file's values
  // rather than replacing them.
  model.given.assign(static_cast<std::size_t>(cases) + 1,
                     std::vector<bool>(static_cast<std::size_t>(EquationCount(store)) + 1, true));
  // A read model with the extension already has its case 1 as the file defines it, so add_case
  // appends rather than renaming.
  model.caseNamed = store.Extension.Present;
  return model;
}

void BindModel(py::module_& m) {
  // Declared before Model, so that help() shows Model.add_case() -> lorvana.Case rather than the C++ name.
  py::class_<Case> loadCase(m, "Case", R"(A load case of a Model: its nodal loads, loads along bars and settlements.
`bars` is a bar number, a list of them or "all"; distances along a bar are
from its start node, and a stretch is given by start and end (the whole
bar when neither is given).)");
  py::class_<Model, ModelPtr>(m, "Model", R"(A grillage model: read from a file with lorvana.read(), meshed from a
Slab, or built here step by step, in the order of the model file.

Nodes, bars, sections and cases are numbered from 1 in the order they are
added, as in the file, and every add_ method returns the new number.
Loads act along Z, up positive; moments about the global X and Y axes by
the right-hand rule. Units are whatever the model is written in.

    m = lorvana.Model()
    s = m.add_section(e=2.0e7, i=0.001, g=8.0e6, j=0.002)
    n1, n2, n3 = m.add_node(0, 0), m.add_node(4, 0), m.add_node(8, 0)
    m.add_bar(n1, n2, s); m.add_bar(n2, n3, s)
    m.fix(n1); m.fix(n3)
    m.add_load(n2, fz=-10.0)
    results = m.run()

A model with add_case, add_combination, springs, releases, modifiers,
stations or units is a model with the extension (load cases, loads along
the bars, results along the bars, envelope); without any of them it is the
plain model of the seven blocks, and runs to the same report.)")
      .def(py::init([](const std::string& name) {
             // Two `given` entries, for unused index 0 and case 1, each of length 1. Shaped grows
             // them to 3·n + 1 before AddNodalLoad indexes them.
             auto model = std::make_shared<Model>();
             model->name = name;
             model->given.assign(2, std::vector<bool>(1, false));
             return model;
           }),
           py::arg("name") = "model", "An empty model; `name` is what the exports and drawings call it.")
      .def_readwrite("name", &Model::name, "What the exports and drawings call the model.")
      .def("add_section", [](Model& model, double e, double i, double g, double j) {
        // This path is not wrapped in Guarded. Its only refusals are the ValueErrors raised by
        // these checks.
        RequireBuildable(model);
        RequireFinite({{"e", e}, {"i", i}, {"g", g}, {"j", j}});
        model.store->SectionProperty.Append({e, i, g, j});
        // Each section is numbered by the incremented PropertyCount.
        return ++model.store->PropertyCount;
      }, py::arg("e"), py::arg("i"), py::arg("g"), py::arg("j"), R"(A section property record: e*i is the flexural rigidity EI, g*j the
torsional rigidity GJ (block 2's p1 p2 p3 p4). Returns its number.)")
      .def("add_node", &AddNode, py::arg("x"), py::arg("y"), "A node at (x, y), free in every degree of freedom. Returns its number.")
      .def("add_bar", [](Model& model, int32_t start, int32_t end, int32_t section) {
        // Guarded turns any unforeseen failure of the bar's geometry into the program's
        // exceptions. Model errors from the checks go out as such.
        return Guarded([&] { return AddBar(model, start, end, section); });
      }, py::arg("start"), py::arg("end"), py::arg("section"), R"(A bar from node `start` to node `end` with section record `section`; its
local x runs from start to end. Returns its number.)")
      .def("fix", [](Model& model, int32_t node, bool rx, bool ry, bool w) { Guarded([&] { Fix(model, node, rx, ry, w); }); },
           py::arg("node"), py::kw_only(), py::arg("rx") = true, py::arg("ry") = true, py::arg("w") = true,
           R"(Sets the supports of `node`: rx, ry (rotations about X and Y) and w
(translation along Z) fixed when True, free when False. fix(n) fixes all
three; fix(n, rx=False, ry=False) holds the deflection alone.)")
      .def("add_load", [](Model& model, int32_t node, double mx, double my, double fz) {
        // Argument checks run before Guarded and raise ValueError directly.
        RequireBuildable(model);
        RequireFinite({{"mx", mx}, {"my", my}, {"fz", fz}});
        const double load[4] = {0, mx, my, fz};
        // Model.add_load always targets case 1, which writes block 6 and, once the extension
        // exists, case 1's table too.
        Guarded([&] { AddNodalLoad(model, 1, node, load); });
      }, py::arg("node"), py::kw_only(), py::arg("mx") = 0.0, py::arg("my") = 0.0, py::arg("fz") = 0.0,
         R"(A nodal load of load case 1 (block 6): moment about X, moment about Y,
force along Z. Loads on the same node add up.)")
      .def("add_spring", [](Model& model, int32_t node, double rx, double ry, double w) {
        Guarded([&] { AddSpring(model, node, rx, ry, w); });
      }, py::arg("node"), py::kw_only(), py::arg("rx") = 0.0, py::arg("ry") = 0.0, py::arg("w") = 0.0,
         R"(Springs on free degrees of freedom of `node`: stiffness on the rotation
about X, about Y, and on the translation along Z (0: none). Springs on the
same degree of freedom add up.)")
      .def("release", [](Model& model, const py::object& bars, const std::string& ends, const std::string& actions) {
        Guarded([&] { Release(model, bars, ends, actions); });
      }, py::arg("bars"), py::kw_only(), py::arg("ends") = "both", py::arg("actions") = "my",
         R"(Releases actions at the ends of `bars` (a number, a list or "all"):
ends "start", "end" or "both"; actions "my" (bending), "mx" (torsion) or
"all".)")
      .def("modify", [](Model& model, const py::object& bars, const py::object& ei, const py::object& gj) {
        Guarded([&] { Modify(model, bars, ei, gj); });
      }, py::arg("bars"), py::kw_only(), py::arg("ei") = py::none(), py::arg("gj") = py::none(),
         R"(Factors on the flexural (ei) and torsional (gj) rigidity of `bars` (a
number, a list or "all"); a later factor replaces an earlier one.)")
      .def("add_case", [](const ModelPtr& model, const std::string& name) { return AddCase(model, name); },
           py::arg("name") = "", R"(A load case. The first call names case 1, which holds the loads given
with add_load; each later call adds the next case. Returns the Case.)")
      .def("case", &CaseOf, py::arg("number"), "Load case `number` (from 1).")
      .def("add_combination", [](const ModelPtr& model, const std::string& name, const py::dict& factors) {
        return Guarded([&] { return AddCombination(model, name, factors); });
      }, py::arg("name"), py::arg("factors"), R"(A combination: {case: factor, ...}, the cases (numbers or Case objects)
times their factors, added in the order given. Returns its number.)")
      .def_property("stations", [](const Model& model) { return model.store->Extension.Stations; },
                    [](Model& model, int32_t stations) {
                      RequireBuildable(model);
                      // Values from 1 to MaxStations are accepted. An out-of-range value is
                      // refused before the extension is touched.
                      if (stations < 1 || stations > MaxStations) {
                        throw py::value_error("stations must be from 1 to " + std::to_string(MaxStations));
                      }
                      // Setting stations creates the extension, turning a plain model into one
                      // with the extension, as the class docstring states.
                      Extension(model).Stations = stations;
                    },
                    "The equal divisions of every bar for the results along the bars (10 unless set).")
      .def_property("units", [](const Model& model) {
                      return py::make_tuple(ModelText(model.store->Extension.ForceUnit), ModelText(model.store->Extension.LengthUnit));
                    },
                    [](Model& model, const std::pair<std::string, std::string>& units) {
                      RequireBuildable(model);
                      // Each unit name is written to the model file the way a case's name is, so
                      // it obeys the same quote and control-character rule.
                      Name("units", units.first);
                      Name("units", units.second);
                      ModelExtension& x = Extension(model);
                      x.ForceUnit = units.first;
                      x.LengthUnit = units.second;
                    },
                    "(force, length): the names of the units; nothing is converted.")
      .def_property_readonly("node_count", [](const Model& model) { return model.store->NodeCount; }, "How many nodes.")
      .def_property_readonly("bar_count", [](const Model& model) { return model.store->BarCount; }, "How many bars.")
      .def_property_readonly("case_count", [](const Model& model) {
        // Matches CaseOf's count: one case when the extension is absent.
        return model.store->Extension.Present ? model.store->Extension.CaseCount() : 1;
      }, "How many load cases (1 for a model without the extension).")
      .def_property_readonly("combination_count", [](const Model& model) { return model.store->Extension.CombinationCount(); },
                             "How many combinations.")
      .def_property_readonly("nodes", [](const Model& model) {
        const ModelStore& s = *model.store;
        return Rows(s.NodeCount, 2, [&](int64_t n, int64_t c) { return c == 1 ? s.NodeX[n] : s.NodeY[n]; });
      }, "Nodes x 2: x, y.")
      .def_property_readonly("bars", [](const Model& model) {
        const ModelStore& s = *model.store;
        return Rows(s.BarCount, 3, [&](int64_t b, int64_t c) {
          // Node and section numbers are converted to double, because Rows builds a float array.
          return double(c == 1 ? s.BarStartNode[b] : c == 2 ? s.BarEndNode[b] : s.BarRecord[b].PropertyIndex);
        });
      }, "Bars x 3: start node, end node, section.")
      .def_property_readonly("bar_lengths", [](const Model& model) {
        const ModelStore& s = *model.store;
        // ravel turns the bars × 1 array into a flat array of lengths.
        return Rows(s.BarCount, 1, [&](int64_t b, int64_t) { return s.BarRecord[b].Length; }).attr("ravel")();
      }, "Each bar's length.")
      .def_property_readonly("sections", [](const Model& model) {
        const ModelStore& s = *model.store;
        return Rows(s.PropertyCount, 4, [&](int64_t k, int64_t c) {
          const SectionRecord& p = s.SectionProperty[k];
          return c == 1 ? p.p1 : c == 2 ? p.p2 : c == 3 ? p.p3 : p.p4;
        });
      }, "Sections x 4: e, i, g, j.")
      .def_property_readonly("restraints", [](Model& model) {
        // Per-node tables can lag behind NodeCount, so Shaped runs first. That is why this getter
        // takes a non-const Model.
        const ModelStore& s = Shaped(model);
        return Rows(s.NodeCount, 3, [&](int64_t n, int64_t k) { return s.NodalRestraints(n, k); });
      }, "Nodes x 3: block 7's codes for rx, ry, w (0 or -0 fixed, anything else free).")
      .def_property_readonly("is_slab", [](const Model& model) { return model.store->Slab.Present; },
                             "Whether the model is the grid of a slab.")
      .def("run", [](Model& model, const std::string& solver, const py::object& stations) {
        return RunModel(model, solver, stations);
      }, py::arg("solver") = "auto", py::arg("stations") = py::none(), R"(Analyses the model and returns its Results; the model stays as it is.
solver: "auto" (the file's numbering within 2000 nodes and 1000 bars or
where it is quick, while it fits; else the fastest solver that fits,
leaving the file's numbering only to halve the time or quarter the
memory), "exact", "renumbered" or "sparse". stations: the
divisions of every bar for this run (the model's own when None). The
interpreter's lock is released while the analysis works.)")
      .def("write", [](Model& model, const py::object& path) {
        // The path is converted before anything else, so a path that is not one raises TypeError
        // before the tables are touched.
        const std::string name = PathOf(path);
        // Shaped makes the written per-node tables match the node count.
        Shaped(model);
        Guarded([&] {
          // A slab's grid is written with GridNotes taken from its description's file name. Other
          // models get no notes.
          const std::vector<std::string> notes =
              model.store->Slab.Present ? GridNotes(*model.store, model.store->Slab.Description.FileName) : std::vector<std::string>{};
          WriteTextFile(name, ModelFileText(*model.store, notes));
        });
      }, py::arg("path"), "Writes the model as a model file (the seven blocks, then the extension when it has one).")
      .def("__repr__", [](const Model& model) {
        return "<lorvana.Model " + model.name + ": " + Counted(model.store->NodeCount, "node", "nodes") + ", " +
               Counted(model.store->BarCount, "bar", "bars") + ">";
      });

  loadCase
      .def_readonly("number", &Case::number, "The case's number, from 1.")
      .def_property_readonly("name", [](const Case& c) {
        const ModelExtension& x = c.model->store->Extension;
        // Without the extension no case holds a name, so case 1 reads as "".
        return x.Present ? ModelText(x.Cases[c.number].Name) : std::string();
      }, "The case's name (\"\" when none).")
      .def("add_load", [](const Case& c, int32_t node, double mx, double my, double fz) {
        RequireBuildable(*c.model);
        RequireFinite({{"mx", mx}, {"my", my}, {"fz", fz}});
        const double load[4] = {0, mx, my, fz};
        Guarded([&] {
          // A case numbered above 1 needs the extension for AddNodalLoad to store anything. For
          // case 1, the load reaches block 6 either way.
          if (c.number > 1) Extension(*c.model);
          AddNodalLoad(*c.model, c.number, node, load);
        });
      }, py::arg("node"), py::kw_only(), py::arg("mx") = 0.0, py::arg("my") = 0.0, py::arg("fz") = 0.0,
         "A nodal load: moment about X, moment about Y, force along Z. Loads on the same node add up.")
      .def("uniform", [](const Case& c, const py::object& bars, double q, const py::object& start, const py::object& end) {
        // Each load method validates its values through LoadOf before Guarded, so a non-finite
        // value is a ValueError naming its argument.
        Guarded([&] { AddBarLoad(c, bars, LoadOf(BarLoadKind::Uniform, "q", q, "q", q), start, end); });
      }, py::arg("bars"), py::arg("q"), py::kw_only(), py::arg("start") = py::none(), py::arg("end") = py::none(),
         "A uniform load q per length along Z (BAR ... UNIFORM).")
      .def("linear", [](const Case& c, const py::object& bars, double q1, double q2, const py::object& start,
                        const py::object& end) {
        Guarded([&] { AddBarLoad(c, bars, LoadOf(BarLoadKind::Linear, "q1", q1, "q2", q2), start, end); });
      }, py::arg("bars"), py::arg("q1"), py::arg("q2"), py::kw_only(), py::arg("start") = py::none(),
         py::arg("end") = py::none(), "A load per length from q1 where it starts to q2 where it ends (BAR ... LINEAR).")
      .def("point", [](const Case& c, const py::object& bars, double p, const py::object& at) {
        // `at` goes through Real, so a non-number is a TypeError naming it. It also fixes from =
        // to = at in AddBarLoad.
        Guarded([&] { AddBarLoad(c, bars, LoadOf(BarLoadKind::Point, "p", p, "p", p), py::none(), py::none(), Real("at", at)); });
      }, py::arg("bars"), py::arg("p"), py::kw_only(), py::arg("at"), "A force p along Z at distance `at` (BAR ... POINT).")
      .def("moment", [](const Case& c, const py::object& bars, double m, const py::object& at) {
        Guarded([&] { AddBarLoad(c, bars, LoadOf(BarLoadKind::Moment, "m", m, "m", m), py::none(), py::none(), Real("at", at)); });
      }, py::arg("bars"), py::arg("m"), py::kw_only(), py::arg("at"), "A couple m about the bar's local y axis (BAR ... MOMENT).")
      .def("torque", [](const Case& c, const py::object& bars, double t, const py::object& at, const py::object& start,
                        const py::object& end) {
        Guarded([&] {
          // Without `at`, the torque is a per-length TorqueAlong over the stretch or the whole
          // bar. With `at`, start and end are ignored and the torque is concentrated.
          if (at.is_none()) AddBarLoad(c, bars, LoadOf(BarLoadKind::TorqueAlong, "t", t, "t", t), start, end);
          else AddBarLoad(c, bars, LoadOf(BarLoadKind::Torque, "t", t, "t", t), py::none(), py::none(), Real("at", at));
        });
      }, py::arg("bars"), py::arg("t"), py::kw_only(), py::arg("at") = py::none(), py::arg("start") = py::none(),
         py::arg("end") = py::none(), "A torque about the bar's local x axis: t at `at`, or t per length over a stretch (BAR ... TORQUE).")
      .def("temperature", [](const Case& c, const py::object& bars, double dt, double depth, double alpha) {
        BarLoad load = LoadOf(BarLoadKind::Temperature, "dt", dt, "dt", dt);
        // Finite has already refused NaN and infinity. The test below, !(depth > 0), then refuses
        // zero and negative depths as a model error.
        load.Depth = Finite("depth", depth);
        load.Alpha = Finite("alpha", alpha);
        Guarded([&] {
          if (!(depth > 0)) Refuse(NoDepth);
          AddBarLoad(c, bars, load, py::none(), py::none());
        });
      }, py::arg("bars"), py::arg("dt"), py::kw_only(), py::arg("depth"), py::arg("alpha"),
         "A temperature difference dt, bottom face minus top face, over a section of `depth` (BAR ... TEMPERATURE).")
      .def("settle", [](const Case& c, int32_t node, const py::object& rx, const py::object& ry, const py::object& w) {
        // Settle validates every component before storing any, so a refused call leaves the case
        // as it was.
        Guarded([&] { Settle(c, node, rx, ry, w); });
      }, py::arg("node"), py::kw_only(), py::arg("rx") = py::none(), py::arg("ry") = py::none(), py::arg("w") = py::none(),
         "Prescribed displacements of fixed degrees of freedom of `node` (SETTLE).")
      .def("__repr__", [](const Case& c) { return "<lorvana.Case " + std::to_string(c.number) + ">"; });

  // The path is encoded by PathOf, and the read Model is moved into a shared pointer, the holder
  // type Python uses for Model.
  m.def("read", [](const py::object& path) { return std::make_shared<Model>(ReadModelFile(PathOf(path))); },
        py::arg("path"), R"(Reads a model file, with or without the extension, or a slab description
(a file that starts with *LORVANA SLAB 1, meshed into its grid) into a Model.)");
}

}  // namespace lorvana::python
