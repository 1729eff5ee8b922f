#pragma once
#include <string>

#include "elements/link.h"
#include "platform/ui.h"

// Shows a modal message box owned by the main window and waits until the user closes it.
class THIMessage {
 public:
  std::string Text;
  std::string Caption;
  ui::BoxIcon Icon = ui::BoxIcon::Information;
  TLink TextPoint;
  TLink EventResult;  // raised with 1 (OK) when the box has been closed

  void doMessage(TData& value, uint16_t index);
};
