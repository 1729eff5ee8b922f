#pragma once
#include "elements/link.h"

// Compares its first operand (data point, else the event's value) with its second (data point, else
// its setting) and raises the true or the false output with the incoming value unchanged.
class Compare {
 public:
  enum class Comparison : uint8_t { Equal, Less, Greater, LessOrEqual, GreaterOrEqual, NotEqual };
  Comparison Type = Comparison::Equal;
  Value Op1;
  Value Op2;
  Link Op1Point;
  Link Op2Point;
  Link OnTrue;
  Link OnFalse;

  void Test(Value& value, uint16_t index);
};

// The comparison follows the kind of the first operand.
bool CompareValues(const Value& first, const Value& second, Compare::Comparison comparison);
