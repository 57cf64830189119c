// The arguments of the module's functions, checked where they come in: what
// the model file cannot hold, the module does not take either.
#include <Python.h>
#include <pybind11/pybind11.h>

#include <cmath>
#include <limits>

#include "model/CodePage.h"
#include "python/Binding.h"

namespace lorvana::python {

namespace {

std::string Shown(double value) { return py::repr(py::float_(value)); }

}  // namespace

std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

double Finite(const char* name, double value) {
  if (!std::isfinite(value)) throw py::value_error(std::string(name) + " must be a finite number, not " + Shown(value));
  return value;
}

void RequireFinite(std::initializer_list<std::pair<const char*, double>> values) {
  for (const auto& [name, value] : values) Finite(name, value);
}

void RequireFinite(const char* name, const std::vector<std::pair<double, double>>& points) {
  for (const auto& [x, y] : points) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
      throw py::value_error(std::string(name) + " must hold finite coordinates, not (" + Shown(x) + ", " + Shown(y) + ")");
    }
  }
}

double Real(const char* name, py::handle value) {
  // float() without its parsing of strings: ints, floats, numpy's numbers.
  const double real = PyFloat_AsDouble(value.ptr());
  if (real == -1.0 && PyErr_Occurred()) {
    const bool tooLarge = PyErr_ExceptionMatches(PyExc_OverflowError);
    PyErr_Clear();
    if (tooLarge) throw py::value_error(std::string(name) + " must be a finite number, not " + std::string(py::repr(value)));
    throw py::type_error(std::string(name) + " must be a number, not " + TypeName(value));
  }
  return Finite(name, real);
}

std::optional<double> OptionalReal(const char* name, py::handle value) {
  if (value.is_none()) return std::nullopt;
  return Real(name, value);
}

int32_t Whole(const char* name, py::handle value) {
  // operator.index(): ints and numpy's integers, never a float or a string.
  const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!index) {
    PyErr_Clear();
    throw py::type_error(std::string(name) + " must be a whole number, not " + TypeName(value));
  }
  int overflow = 0;
  const long long whole = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  if (overflow != 0 || whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max()) {
    throw py::value_error(std::string(name) + " is out of range: " + std::string(py::repr(index)));
  }
  return static_cast<int32_t>(whole);
}

std::string PathOf(py::handle path) {
  // os.fsencode() gives the bytes the system names the file by, and refuses
  // what is not a path (None, a number) with a TypeError.
  const py::bytes name = py::module_::import("os").attr("fsencode")(path);
  return name;
}

const std::string& Name(const char* name, const std::string& value) {
  // The reader's own rule for names, and a quote would end the name early.
  if (value.find('"') != std::string::npos || HasControlCharacter(value)) {
    throw py::value_error(std::string(name) + " may not hold a double quote or a control character: " +
                          std::string(py::repr(py::str(value))));
  }
  return value;
}

}  // namespace lorvana::python
