// Floating-point faults as the run's errors.
//
// The reader and the analysis do their arithmetic with the floating-point
// unit in its default state and read the status flags afterwards: an
// overflow, an invalid operation or a division by zero stays raised until it
// is looked at, so one test after a stretch of work (a row, a bar) finds it
// and the loops themselves carry no tests. A divisor that may be zero is tested
// before the division instead, because its dividend decides the message.
#pragma once

#include <cfenv>
#include <string>

#if defined(__x86_64__) && defined(__SSE2_MATH__)
#include <immintrin.h>
#endif

namespace lorvana {

// Saves the caller's floating-point environment and installs the default
// one (round to nearest, no traps, no flags raised), so that the results
// have the same bits whatever the caller had set; puts the caller's
// environment back, flags and all, when it goes out of scope, also when an
// error is on its way out.
class FloatEnvironment {
 public:
  FloatEnvironment();
  ~FloatEnvironment();
  FloatEnvironment(const FloatEnvironment&) = delete;
  FloatEnvironment& operator=(const FloatEnvironment&) = delete;

 private:
  std::fenv_t saved_;
};

// Whether an overflow, an invalid operation or a division by zero has
// happened since the environment was installed.
inline bool FloatFaultRaised() {
  constexpr int faults = FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;
#if defined(__x86_64__) && defined(__SSE2_MATH__)
  // Doubles are computed in the SSE unit here, whose status register holds
  // the flags at the bit positions <cfenv> gives them. Reading it is a single
  // instruction; fetestexcept also reads the x87 unit, which the analysis
  // does not use, and costs a fifth of the time of a short elimination row.
  return (_mm_getcsr() & faults) != 0;
#else
  return std::fetestexcept(faults) != 0;
#endif
}

// Lowers the flags that FloatFaultRaised reads, as cheaply.
inline void ClearFloatFaults() {
#if defined(__x86_64__) && defined(__SSE2_MATH__)
  _mm_setcsr(_mm_getcsr() & ~static_cast<unsigned>(FE_ALL_EXCEPT));
#else
  std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

// Raises the error of the fault whose flag is up.
[[noreturn]] void RaiseFloatFault(std::string detail);

// Raises the error of dividend / 0: EInvalidOp for 0/0, EZeroDivide for
// anything else. A fault whose flag is already up came before this division
// and is raised in its place.
[[noreturn]] void RaiseDivisionFault(double dividend, std::string detail);

}  // namespace lorvana
