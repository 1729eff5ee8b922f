#pragma once
#include "elements/link.h"

// Compares its first operand (data point, else the event's value) with its second (data point, else
// its setting) and raises the true or the false output with the incoming value unchanged.
class THIIf_else {
 public:
  enum Comparison : uint8_t { Equal, Less, Greater, LessOrEqual, GreaterOrEqual, NotEqual };
  uint8_t Type = Equal;
  TData Op1;
  TData Op2;
  TLink Op1Point;
  TLink Op2Point;
  TLink OnTrue;
  TLink OnFalse;

  void doCompare(TData& value, uint16_t index);
};

// The comparison follows the kind of the first operand.
bool CompareValues(const TData& first, const TData& second, uint8_t comparison);
