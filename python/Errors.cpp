// The program's failures as Python exceptions, all of one family:
// lorvana.Error carries the message the window and lorvana-cli show
// (.message) and the lines that say where the failure is (.detail);
// str() gives both.
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include "model/Errors.h"
#include "python/Binding.h"

namespace lorvana::python {

namespace {

// Written in Python, so that help() shows them as the plain exception
// classes they are.
const char* const Classes = R"(
class Error(Exception):
    """A run of Lorvana failed.

    message: the message the window and lorvana-cli show ("Invalid numeric input.").
    detail: the lines that say where the failure is: the file, line, token and
        field, or the node and degree of freedom ("" when there is nothing to add).
    str() gives the message, then the detail on the lines after it.
    """

    def __init__(self, message, detail=""):
        super().__init__(message, detail)
        self.message = message
        self.detail = detail

    def __str__(self):
        return self.message + ("\n" + self.detail if self.detail else "")


class InputError(Error):
    """A file could not be read or written, or a number in it is not one.

    code: the I/O error number (2 file not found, 106 invalid numeric input...).
    """

    code = 0


class ModelError(Error):
    """A model that does not hold together: a bar naming a node the model
    does not have, a statement that does not fit the model, a slab that
    cannot be meshed, or tables too large for memory."""


class NumericError(Error, ArithmeticError):
    """The analysis met an invalid floating-point operation, a division by
    zero or an overflow: a structure that is a mechanism, a bar of no length,
    values beyond the range of doubles."""


class OutOfMemory(Error, MemoryError):
    """Memory ran out during the run."""


class LibraryError(Error):
    """A library the program needs (CHOLMOD, for the sparse solver) is
    missing or broken; detail says which and why."""


class InternalError(Error):
    """A fault of the program's own rather than of the model."""


class Cancelled(Error):
    """The run was asked to stop."""
)";

// One handle per Python class, filled by BindErrors from the module's attributes; they hold no
// reference of their own, so they stay valid only while the module keeps the classes.
struct ErrorClasses {
  py::handle error, input, model, numeric, memory, library, internal, cancelled;
};
// Empty until BindErrors runs, so ClassOf and Raise depend on BindErrors having been called first.
ErrorClasses classes;

// The first test that matches wins, and dynamic_cast also matches derived types, so a failure type
// derived from two of these classes maps to the earlier one; any other Exception becomes the base
// lorvana.Error.
py::handle ClassOf(const Exception& e) {
  if (dynamic_cast<const EInOutError*>(&e)) return classes.input;
  if (dynamic_cast<const EModelError*>(&e)) return classes.model;
  if (dynamic_cast<const EInvalidOp*>(&e) || dynamic_cast<const EZeroDivide*>(&e) ||
      dynamic_cast<const EOverflow*>(&e)) {
    return classes.numeric;
  }
  if (dynamic_cast<const EOutOfMemory*>(&e)) return classes.memory;
  if (dynamic_cast<const ELibraryError*>(&e)) return classes.library;
  if (dynamic_cast<const ECancelled*>(&e)) return classes.cancelled;
  if (dynamic_cast<const EInternalError*>(&e)) return classes.internal;
  return classes.error;
}

// Builds the instance itself, so that message and detail land in separate attributes; an
// InputError also gets its I/O number on the instance, hiding the class default of 0.
void Raise(const Exception& e) {
  py::handle type = ClassOf(e);
  py::object error = type(DisplayText(e.Message()), e.Detail());
  if (const auto* io = dynamic_cast<const EInOutError*>(&e)) error.attr("code") = io->ErrorCode();
  PyErr_SetObject(type.ptr(), error.ptr());
}

}  // namespace

void BindErrors(py::module_& m) {
  // Runs the class source in the module's own namespace, so the classes are defined directly as
  // module attributes.
  py::exec(Classes, m.attr("__dict__"));
  // The module holds the classes for the life of the interpreter.
  classes = {m.attr("Error"),        m.attr("InputError"),   m.attr("ModelError"),    m.attr("NumericError"),
             m.attr("OutOfMemory"),  m.attr("LibraryError"), m.attr("InternalError"), m.attr("Cancelled")};
  // exec gives each class the __module__ of the namespace it ran in; setting it to "lorvana" makes
  // reprs and tracebacks show lorvana.Error and its kin.
  for (const char* name : {"Error", "InputError", "ModelError", "NumericError", "OutOfMemory", "LibraryError",
                           "InternalError", "Cancelled"}) {
    m.attr(name).attr("__module__") = "lorvana";
  }
  py::register_exception_translator([](std::exception_ptr failure) {
    // Only failures derived from Exception are caught here; any other type leaves this translator,
    // and pybind11 then offers it to its other translators.
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const Exception& e) {
      Raise(e);
    }
  });
}

}  // namespace lorvana::python
