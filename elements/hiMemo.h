#pragma once
#include "elements/control.h"
#include "elements/value_array.h"

// Multi-line edit whose lines point answers the display lines as the user sees them.
class THIMemo : public THIControl {
 public:
  explicit THIMemo(THIControl* parent);
  bool ReadOnly = false;
  bool WordWrap = true;
  TLink EventChange;  // after every add and clear, and after the user's edits

  void doAdd(TData& value, uint16_t index);
  void doClear(TData& value, uint16_t index);
  void GetLines(TData& answer, uint16_t index);

 protected:
  void Initialized() override;
  void TextChanged() override;

 private:
  TValueArray lines_;
  std::vector<std::string> shownLines_;  // the display lines as the current walk read them
};
