#pragma once
#include "elements/control_element.h"

// Single-line edit. Enter goes to the Enter output when that is linked, else to the key-down output;
// the edit swallows it either way.
class Edit : public ControlElement {
 public:
  explicit Edit(ControlElement* parent) : ControlElement(ui::Kind::Edit, parent) { Color = ui::SysColor::Window; }
  Link OnKeyDown;
  Link OnChange;
  Link OnEnter;

  void SetText(Value& value, uint16_t index);  // replaces the text, raising no change
  void GetText(Value& answer, uint16_t index);

 protected:
  void KeyDown(int vk) override;
  void TextChanged() override;
};
