// The pieces of the Python module `lorvana`, one file for each idea: the
// errors, the model and its building, the slab, the run and its results.
#pragma once

#include <pybind11/pybind11.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Errors.h"
#include "model/ModelStore.h"

namespace lorvana::python {

namespace py = pybind11;

// A model as Python holds it: the store's model tables, as read or as built,
// never run. A run works on a copy, since the solver reduces the loads in
// place and the results belong to the run.
struct Model {
  std::shared_ptr<ModelStore> store = std::make_shared<ModelStore>();
  // The name the exports and drawings give the model: the file it was read
  // from, or "model".
  std::string name = "model";
  // Per load case (entry c for case c, entry 0 unused), which degrees of
  // freedom have had a nodal load: the first is taken as given, -0
  // included, and later ones add to it, as in the model file.
  std::vector<std::vector<bool>> given;
  // Whether add_case has named case 1, which exists from the start.
  bool caseNamed = false;
};

// The model's tables of nodes × 3 (loads, restraints, the cases' loads and
// settlements, the springs) brought to the nodes it has, which add_node
// leaves for later.
ModelStore& Shaped(Model& model);

// Runs `f` and lets a failure out only as one of the program's exceptions,
// which the module turns into lorvana.Error: memory running out as
// EOutOfMemory, anything unforeseen as EInternalError. Python's own
// exceptions, an argument refused or one the interpreter raised, go out as
// they are: they are the caller's mistakes, not faults of the program.
template <typename F>
auto Guarded(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const py::builtin_exception&) {
    throw;
  } catch (const py::error_already_set&) {
    throw;
  } catch (...) {
    RethrowAsProgramFailure();
  }
}

// Runs `work` on the store as Guarded does, without the interpreter's lock,
// and stops it at its next check once a signal's handler raises (Ctrl-C's
// KeyboardInterrupt), which then comes out in place of lorvana.Cancelled.
void RunUnlocked(ModelStore& store, const std::function<void()>& work);

// The arguments of the module's functions. A value of the wrong type is a
// TypeError, a number that is not finite a ValueError, each naming its
// argument: a NaN or an infinity would run to a report of NaN, or be
// written into a model file the reader refuses.
double Finite(const char* name, double value);
void RequireFinite(std::initializer_list<std::pair<const char*, double>> values);
void RequireFinite(const char* name, const std::vector<std::pair<double, double>>& points);
// A number, or None for one not given.
double Real(const char* name, py::handle value);
std::optional<double> OptionalReal(const char* name, py::handle value);
// A whole number (a node, bar, case or count), never a float.
int32_t Whole(const char* name, py::handle value);
// The name of a value's type, as Python's own messages give it.
std::string TypeName(py::handle value);
// A file's name as the system takes it: a str, bytes or os.PathLike.
std::string PathOf(py::handle path);
// A case's or combination's name, as the model file writes it between
// double quotes on one line.
const std::string& Name(const char* name, const std::string& value);

// Each adds its classes and functions to the module.
void BindErrors(py::module_& m);
void BindModel(py::module_& m);
void BindSlab(py::module_& m);
void BindResults(py::module_& m);

// model.run(): the analysis of a copy of the model, with the interpreter's
// lock released while it works.
py::object RunModel(Model& model, const std::string& solver, const py::object& stations);

// lorvana.read(): a model file, with or without the extension, or a slab
// description meshed into its grid.
Model ReadModelFile(const std::string& path);

}  // namespace lorvana::python
