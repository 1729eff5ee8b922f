/*
 * Picks a common type from the first operand, converts the second to it and compares the two, then
 * sends the incoming value to one of two outputs.
 */
#include "elements/compare.h"

#include "elements/take.h"

namespace {

// Needs just == and < from the type. The "or equal" forms negate the opposite <, so with a NaN
// operand they answer true, while Equal, Less and Greater answer false.
template <class T>
bool CompareAs(const T& a, const T& b, Compare::Comparison comparison) {
  switch (comparison) {
    case Compare::Comparison::Equal:
      return a == b;
    case Compare::Comparison::Less:
      return a < b;
    case Compare::Comparison::Greater:
      return b < a;
    case Compare::Comparison::LessOrEqual:
      return !(b < a);
    case Compare::Comparison::GreaterOrEqual:
      return !(a < b);
    case Compare::Comparison::NotEqual:
      return !(a == b);
    default:
      return false;
  }
}

}  // namespace

bool CompareValues(const Value& first, const Value& second, Compare::Comparison comparison) {
  // A string \"10\" against the integer 9 is compared as text and counts as less; an integer 10
  // against the string \"9\" counts as greater.
  switch (first.KindOf()) {
    case KindString:
      return CompareAs(first.StrValue, AsText(second), comparison);
    case KindReal:
      return CompareAs(first.RealValue, AsReal(second), comparison);
    default:
      return CompareAs(AsInteger(first), AsInteger(second), comparison);
  }
}

void Compare::Test(Value& value, uint16_t) {
  // Operands come from a copy, so the value raised is the incoming one, unconsumed.
  Value source = value;
  Value first = TakeFirst(source, Op1Point, Op1);
  Value second = TakeFirst(source, Op2Point, Op2);
  ForwardTo(value, value, CompareValues(first, second, Type) ? OnTrue : OnFalse);
}
