#include "elements/sequence.h"

void Sequence::Run(Value& value, uint16_t) {
  // By index: a receiver may fire this hub again before the loop has finished.
  for (size_t i = 0; i < Outputs.size(); ++i) {
    Value copy = value;
    Fire(Outputs[i], copy);
  }
}
