#pragma once
#include "elements/control.h"

// Read-only rich-text log: values go to the end in the colour and style their chain carries.
class THIRichEdit : public THIControl {
 public:
  explicit THIRichEdit(THIControl* parent) : THIControl(ui::Kind::RichEdit, parent) {
    Color = ui::SysColor::Window;
  }
  TLink TextPoint, ColorPoint, StylePoint;
  TLink EventDblClick;

  void doAdd(TData& value, uint16_t index);
  void doClear(TData& value, uint16_t index);

 protected:
  void DoubleClick() override { FireNull(EventDblClick); }
};
