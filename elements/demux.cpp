/*
 * Fires one output chosen by number; a negative number or one past the last output drops the
 * event.
 */
#include "elements/demux.h"

#include "elements/take.h"

void Demux::Route(Value& value, uint16_t) {
  Value source = value;
  int32_t channel = TakeInteger(source, IndexPoint, 0);
  Value outgoing = TakeValue(source, Link{}, Data);
  if (channel >= 0 && size_t(channel) < Outputs.size()) Fire(Outputs[size_t(channel)], outgoing);
}
