/*
 * Picks what to send on: the data point's answer if there is one, otherwise Data.
 */
#include "elements/substitute.h"

void Substitute::Run(Value& value, uint16_t) {
  Value outgoing = Data;
  if (DataPoint.Linked()) {
    Value answer;
    Query(DataPoint, answer);
    // A null answer still replaces Data; only the no-link reply leaves it in place.
    if (answer.KindOf() != KindNoLink) outgoing = answer;
  }
  ForwardTo(value, outgoing, OnResult);
}
