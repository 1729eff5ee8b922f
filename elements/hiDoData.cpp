/*
 * Starts from its own value, which a linked data point replaces unless it answers dtNoLink.
 */
#include "elements/hiDoData.h"

void THIDoData::doData(TData& value, uint16_t) {
  TData outgoing = Data;
  if (DataPoint.Linked()) {
    TData answer;
    Query(DataPoint, answer);
    if (answer.KindOf() != dtNoLink) outgoing = answer;
  }
  ForwardTo(value, outgoing, EventData);
}
