#pragma once
#include "elements/link.h"

// Combines two operands (data point, else the setting when not 0, else the event's value) and raises
// the result.
class Arithmetic {
 public:
  enum class Operation : uint8_t { Add, Subtract, Multiply, Divide, And, Or, Xor, Modulo };
  enum class Result : uint8_t { Integer, Real };
  Operation OpType = Operation::Add;
  double Op1 = 0.0;
  double Op2 = 0.0;
  Result ResultType = Result::Integer;
  Link Op1Point;
  Link Op2Point;
  Link OnResult;

  void Compute(Value& value, uint16_t index);
};

// Answers false for an operation it does not know or a division by zero.
bool Calculate(Arithmetic::Operation operation, double a, double b, double& result);
