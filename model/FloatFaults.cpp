#include "model/FloatFaults.h"

#include "model/Errors.h"

namespace lorvana {

FloatEnvironment::FloatEnvironment() {
  std::fegetenv(&saved_);
  std::fesetenv(FE_DFL_ENV);
}

FloatEnvironment::~FloatEnvironment() { std::fesetenv(&saved_); }

void RaiseFloatFault(std::string detail) {
  // Every zero divisor is caught before its division, and an invalid
  // operation on finite numbers needs an infinity, which only an overflow
  // makes. So when the overflow flag is up alongside another, the overflow
  // came first.
  if (std::fetestexcept(FE_OVERFLOW)) throw EOverflow(std::move(detail));
  if (std::fetestexcept(FE_DIVBYZERO)) throw EZeroDivide(std::move(detail));
  throw EInvalidOp(std::move(detail));
}

void RaiseDivisionFault(double dividend, std::string detail) {
  if (FloatFaultRaised()) RaiseFloatFault(std::move(detail));
  if (dividend == 0) throw EInvalidOp(std::move(detail));
  throw EZeroDivide(std::move(detail));
}

}  // namespace lorvana
