/*
 * Takes both operands as reals, calculates in double and converts to an integer only when the
 * result is fired. A refused calculation still fires, with 0, so whatever is linked to the result
 * sees an event each time.
 */
#include "elements/arithmetic.h"

#include <cmath>

#include "elements/take.h"

namespace {

// Bitwise operations work on the nearest 64-bit integers of the operands.
int64_t Nearest(double x) {
  // NaN, infinities and magnitudes from 9.2e18, just under 2^63, become 0, since casting a double
  // outside the range of int64_t is undefined.
  if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) return 0;
  // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  return static_cast<int64_t>(std::nearbyint(x));
}

}  // namespace

bool Calculate(Arithmetic::Operation operation, double a, double b, double& result) {
  switch (operation) {
    case Arithmetic::Operation::Add:
      result = a + b;
      return true;
    case Arithmetic::Operation::Subtract:
      result = a - b;
      return true;
    case Arithmetic::Operation::Multiply:
      result = a * b;
      return true;
    case Arithmetic::Operation::Divide:
      if (b == 0.0) return false;
      result = a / b;
      return true;
    case Arithmetic::Operation::And:
      result = double(Nearest(a) & Nearest(b));
      return true;
    case Arithmetic::Operation::Or:
      result = double(Nearest(a) | Nearest(b));
      return true;
    case Arithmetic::Operation::Xor:
      result = double(Nearest(a) ^ Nearest(b));
      return true;
    case Arithmetic::Operation::Modulo:
      // The divisor is tested after rounding, so 0.4 is refused here although Divide accepts it.
      // The remainder takes the sign of the dividend: -7 and 3 give -1.
      if (Nearest(b) == 0) return false;
      result = double(Nearest(a) % Nearest(b));
      return true;
    default:
      return false;
  }
}

void Arithmetic::Compute(Value& value, uint16_t) {
  double a = TakeReal(value, Op1Point, Op1);
  double b = TakeReal(value, Op2Point, Op2);
  double result = 0.0;
  if (!Calculate(OpType, a, b, result)) result = 0.0;
  if (ResultType == Result::Integer)
    FireInteger(OnResult, RoundToInteger(result));
  else
    FireReal(OnResult, result);
}
