#include "elements/substitute.h"

void Substitute::Run(Value& value, uint16_t) {
  // The incoming value is dropped: the outgoing one takes its record, moved in rather than copied.
  if (DataPoint.Linked()) {
    Value answer;
    Query(DataPoint, answer);
    if (answer.KindOf() != KindNoLink) {
      value = std::move(answer);
      ForwardTo(value, value, OnResult);
      return;
    }
  }
  ForwardTo(value, Data, OnResult);
}
