/*
 * Checks the key code first, then the modifiers held at that moment; a mismatch ends the event
 * without raising anything.
 */
#include "elements/key_filter.h"

#include "elements/take.h"
#include "platform/ui.h"

namespace {

bool StateMatches(bool down, KeyFilter::KeyState required) {
  // With Down required, a held key gives true == true; with Up required, a released key gives
  // false == false.
  return required == KeyFilter::KeyState::NotExamined || (required == KeyFilter::KeyState::Down) == down;
}

}  // namespace

bool ModifiersMatch(unsigned held, KeyFilter::KeyState shift, KeyFilter::KeyState ctrl, KeyFilter::KeyState alt) {
  return StateMatches(held & ui::ModShift, shift) && StateMatches(held & ui::ModCtrl, ctrl) &&
         StateMatches(held & ui::ModAlt, alt);
}

void KeyFilter::Filter(Value& value, uint16_t) {
  // The code is taken from a copy, so OnMatch receives the incoming value unconsumed.
  Value source = value;
  if (TakeInteger(source, Link{}, 0) != Key) return;
  if (!ModifiersMatch(ui::ModifierState(), Shift, Ctrl, Alt)) return;
  Fire(OnMatch, value);
}
