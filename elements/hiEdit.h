#pragma once
#include "elements/control.h"

// Single-line edit. Enter goes to the Enter output when that is linked, else to the key-down output;
// the edit swallows it either way.
class THIEdit : public THIControl {
 public:
  explicit THIEdit(THIControl* parent) : THIControl(ui::Kind::Edit, parent) { Color = ui::SysColor::Window; }
  TLink EventKeyDown;
  TLink EventChange;
  TLink EventEnter;

  void doText(TData& value, uint16_t index);  // replaces the text, raising no change
  void GetText(TData& answer, uint16_t index);

 protected:
  void KeyDown(int vk) override;
  void TextChanged() override;
};
