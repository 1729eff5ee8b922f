#include "elements/hiHub.h"

void THIHub::doEvent(TData& value, uint16_t) {
  // By index: a receiver may fire this hub again before the loop has finished.
  for (size_t i = 0; i < Outputs.size(); ++i) {
    TData copy = value;
    Fire(Outputs[i], copy);
  }
}
