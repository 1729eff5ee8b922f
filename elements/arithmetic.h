#pragma once
#include "elements/link.h"

// Combines two operands (data point, else the setting when not 0, else the event's value) and raises
// the result.
class Arithmetic {
 public:
  enum Operation : uint8_t { Add, Subtract, Multiply, Divide, And, Or, Xor, Modulo };
  enum Result : uint8_t { AsIntegerResult, AsRealResult };
  uint8_t OpType = Add;
  double Op1 = 0.0;
  double Op2 = 0.0;
  uint8_t ResultType = AsIntegerResult;
  Link Op1Point;
  Link Op2Point;
  Link OnResult;

  void Compute(Value& value, uint16_t index);
};

// Answers false for an operation it does not know or a division by zero.
bool Calculate(uint8_t operation, double a, double b, double& result);
