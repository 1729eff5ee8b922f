#include "elements/sequence.h"

void Sequence::Run(Value& value, uint16_t) {
  if (Outputs.empty()) return;
  // By index: a receiver may fire this hub again before the loop has finished.
  const size_t last = Outputs.size() - 1;
  for (size_t i = 0; i < last; ++i) {
    Value copy = value;
    Fire(Outputs[i], copy);
  }
  // The last output needs no copy of its own: the incoming value, which no earlier output touched,
  // goes on from the firing loop.
  ForwardTo(value, value, Outputs[last]);
}
