/*
 * Takes two operands, compares them in the first one's kind and forwards the event's value to one
 * of two outputs.
 */
#include "elements/hiIf_else.h"

#include "elements/take.h"

namespace {

template <class T>
bool Compare(const T& a, const T& b, uint8_t comparison) {
  // Every case is built from == and < alone, so T needs no other operators.
  switch (comparison) {
    case THIIf_else::Equal: return a == b;
    case THIIf_else::Less: return a < b;
    case THIIf_else::Greater: return b < a;
    case THIIf_else::LessOrEqual: return !(b < a);
    case THIIf_else::GreaterOrEqual: return !(a < b);
    case THIIf_else::NotEqual: return !(a == b);
    // An unknown comparison is false, so doCompare then takes the false output.
    default: return false;
  }
}

}  // namespace

bool CompareValues(const TData& first, const TData& second, uint8_t comparison) {
  switch (first.KindOf()) {
    // Strings compare character by character, not as numbers: "10" is less than "9" because '1'
    // sorts before '9'.
    case dtString: return Compare(first.StrValue, AsText(second), comparison);
    case dtReal: return Compare(first.RealValue, AsReal(second), comparison);
    default: return Compare(AsInteger(first), AsInteger(second), comparison);
  }
}

void THIIf_else::doCompare(TData& value, uint16_t) {
  // Operands come from a copy, so the value raised is the incoming one, unconsumed.
  TData source = value;
  TData first = TakeFirst(source, Op1Point, Op1);
  TData second = TakeFirst(source, Op2Point, Op2);
  ForwardTo(value, value, CompareValues(first, second, Type) ? OnTrue : OnFalse);
}
