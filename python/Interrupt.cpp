// Ctrl-C during a run. Python's handler of SIGINT only notes the signal, and
// the interpreter raises KeyboardInterrupt when it next runs Python code,
// which a run without the interpreter's lock would put off to its end. So
// the run's listener asks the interpreter, every tenth of a second, whether
// a handler has something to raise; the run then stops at its next check,
// as the window's Cancelar stops it.
#include <Python.h>
#include <pybind11/pybind11.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "python/Binding.h"

namespace lorvana::python {

namespace {

using Clock = std::chrono::steady_clock;

// Often enough to stop well within half a second of Ctrl-C; seldom enough
// that waiting for the lock while another Python thread holds it (up to the
// interpreter's switch interval, 5 ms) costs the run little.
constexpr Clock::duration Interval = std::chrono::milliseconds(100);

class SignalCheck final : public RunProgress {
 public:
  // Only the main thread runs Python's signal handlers: a run on another
  // thread leaves the signal to it.
  SignalCheck() {
    const py::module_ threading = py::module_::import("threading");
    watching_ = threading.attr("current_thread")().is(threading.attr("main_thread")());
  }

  // Called by the thread that runs the analysis, the one that let the lock go.
  bool CancelAsked() override {
    if (raised_) return true;
    if (!watching_ || std::this_thread::get_id() != thread_ || Clock::now() < next_) return false;
    next_ = Clock::now() + Interval;
    py::gil_scoped_acquire locked;
    if (PyErr_CheckSignals() == 0) return false;
    raised_.emplace();  // takes the handler's exception out of the interpreter
    return true;
  }

  // The handler's exception, once a handler has raised one.
  const std::optional<py::error_already_set>& Raised() const { return raised_; }

 private:
  bool watching_ = false;
  std::thread::id thread_ = std::this_thread::get_id();
  Clock::time_point next_ = Clock::now() + Interval;
  std::optional<py::error_already_set> raised_;
};

}  // namespace

void RunUnlocked(ModelStore& store, const std::function<void()>& work) {
  SignalCheck check;
  struct Listening {
    ModelStore& store;
    RunProgress* before;
    ~Listening() { store.Progress = before; }
  } listening{store, std::exchange(store.Progress, &check)};
  try {
    py::gil_scoped_release unlocked;
    Guarded(work);
  } catch (...) {
    if (!check.Raised()) throw;
  }
  // Whatever the run made of its stop, the user's Ctrl-C is what comes out.
  if (check.Raised()) throw *check.Raised();
}

}  // namespace lorvana::python
