#include "elements/key_filter.h"

#include "elements/take.h"
#include "platform/ui.h"

namespace {

bool StateMatches(bool down, uint8_t required) {
  return required == KeyFilter::NotExamined || (required == KeyFilter::Down) == down;
}

}  // namespace

bool ModifiersMatch(unsigned held, uint8_t shift, uint8_t ctrl, uint8_t alt) {
  return StateMatches(held & ui::ModShift, shift) && StateMatches(held & ui::ModCtrl, ctrl) &&
         StateMatches(held & ui::ModAlt, alt);
}

void KeyFilter::Filter(Value& value, uint16_t) {
  Value source = value;
  if (TakeInteger(source, Link{}, 0) != Key) return;
  if (!ModifiersMatch(ui::ModifierState(), Shift, Ctrl, Alt)) return;
  Fire(OnMatch, value);
}
