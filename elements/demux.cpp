#include "elements/demux.h"

#include <utility>

#include "elements/take.h"

void Demux::Route(Value& value, uint16_t) {
  // Taken from the incoming value itself, which then carries the outgoing one on from the firing loop.
  int32_t channel = TakeInteger(value, IndexPoint, 0);
  Value outgoing = TakeValue(value, Link{}, Data);
  if (channel < 0 || size_t(channel) >= Outputs.size()) return;
  value = std::move(outgoing);
  ForwardTo(value, value, Outputs[size_t(channel)]);
}
