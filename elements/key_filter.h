#pragma once
#include "elements/link.h"

// Passes a virtual-key code on when it is its key and the modifier keys held now are as required.
class KeyFilter {
 public:
  enum class KeyState : uint8_t { NotExamined, Down, Up };
  int Key = 0;
  KeyState Shift = KeyState::NotExamined, Ctrl = KeyState::NotExamined, Alt = KeyState::NotExamined;
  Link OnMatch;

  void Filter(Value& value, uint16_t index);
};

// Whether the modifier bits held (ui::ModShift, ModCtrl, ModAlt) satisfy the three required states.
bool ModifiersMatch(unsigned held, KeyFilter::KeyState shift, KeyFilter::KeyState ctrl, KeyFilter::KeyState alt);
