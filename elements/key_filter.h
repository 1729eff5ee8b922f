#pragma once
#include "elements/link.h"

// Passes a virtual-key code on when it is its key and the modifier keys held now are as required.
class KeyFilter {
 public:
  enum KeyState : uint8_t { NotExamined, Down, Up };
  int Key = 0;
  uint8_t Shift = NotExamined, Ctrl = NotExamined, Alt = NotExamined;
  Link OnMatch;

  void Filter(Value& value, uint16_t index);
};

// Whether the modifier bits held (ui::Modifier) satisfy the three required states.
bool ModifiersMatch(unsigned held, uint8_t shift, uint8_t ctrl, uint8_t alt);
