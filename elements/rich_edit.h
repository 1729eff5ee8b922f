#pragma once
#include "elements/control_element.h"

// Read-only rich-text log: values go to the end in the colour and style their chain carries.
class RichEdit : public ControlElement {
 public:
  explicit RichEdit(ControlElement* parent) : ControlElement(ui::Kind::RichEdit, parent) {
    Color = ui::SysColor::Window;
  }
  Link TextPoint, ColorPoint, StylePoint;
  Link OnDoubleClick;

  void Add(Value& value, uint16_t index);
  void Clear(Value& value, uint16_t index);

 protected:
  void DoubleClick() override { FireNull(OnDoubleClick); }
};
