#include "elements/compare.h"

#include "elements/take.h"

namespace {

template <class T>
bool CompareAs(const T& a, const T& b, uint8_t comparison) {
  switch (comparison) {
    case Compare::Equal: return a == b;
    case Compare::Less: return a < b;
    case Compare::Greater: return b < a;
    case Compare::LessOrEqual: return !(b < a);
    case Compare::GreaterOrEqual: return !(a < b);
    case Compare::NotEqual: return !(a == b);
    default: return false;
  }
}

}  // namespace

bool CompareValues(const Value& first, const Value& second, uint8_t comparison) {
  switch (first.KindOf()) {
    case dtString: return CompareAs(first.StrValue, AsText(second), comparison);
    case dtReal: return CompareAs(first.RealValue, AsReal(second), comparison);
    default: return CompareAs(AsInteger(first), AsInteger(second), comparison);
  }
}

void Compare::Test(Value& value, uint16_t) {
  // Operands come from a copy, so the value raised is the incoming one, unconsumed.
  Value source = value;
  Value first = TakeFirst(source, Op1Point, Op1);
  Value second = TakeFirst(source, Op2Point, Op2);
  ForwardTo(value, value, CompareValues(first, second, Type) ? OnTrue : OnFalse);
}
