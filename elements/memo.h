#pragma once
#include "elements/control_element.h"
#include "elements/value_array.h"

// Multi-line edit whose lines point answers the display lines as the user sees them.
class Memo : public ControlElement {
 public:
  explicit Memo(ControlElement* parent);
  bool ReadOnly = false;
  bool WordWrap = true;
  Link OnChange;  // after every add and clear, and after the user's edits

  // Keeps the text below `other`, a control of the same parent that reaches over the memo's top.
  void KeepTextBelow(const ControlElement& other);

  void Add(Value& value, uint16_t index);
  void Clear(Value& value, uint16_t index);
  void GetLines(Value& answer, uint16_t index);

 protected:
  void Initialized() override;
  void TextChanged() override;

 private:
  void ReadLines();

  ValueArray lines_;
  std::vector<std::string> shownLines_;  // the display lines as the current walk read them
  size_t handedOver_ = 0;                // the first lines of shownLines_, given to the walk
};
