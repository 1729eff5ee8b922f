#pragma once
#include <string>

#include "elements/link.h"
#include "platform/ui.h"

// Shows a modal message box owned by the main window and waits until the user closes it.
class MessageDialog {
 public:
  std::string Text;
  std::string Caption;
  ui::BoxIcon Icon = ui::BoxIcon::Information;
  Link TextPoint;
  Link OnResult;  // raised with 1 (OK) when the box has been closed

  void Show(Value& value, uint16_t index);
};
