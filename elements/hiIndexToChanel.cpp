/*
 * Takes the channel number and then the outgoing value from one copy of the event's value.
 */
#include "elements/hiIndexToChanel.h"

#include "elements/take.h"

void THIIndexToChanel::doEvent(TData& value, uint16_t) {
  TData source = value;
  int32_t channel = TakeInteger(source, IndexPoint, 0);
  TData outgoing = TakeValue(source, TLink{}, Data);
  // Channels count from 0; a negative number, or 3 with three outputs, raises nothing.
  if (channel >= 0 && size_t(channel) < Outputs.size()) Fire(Outputs[size_t(channel)], outgoing);
}
