#pragma once
// A control's font as its settings give it.
#include <cstdint>
#include <string>

#include "platform/ui.h"

struct FontSpec {
  std::string Name = "MS Sans Serif";
  uint8_t Size = 8;
  uint8_t Style = 0;
  uint32_t Color = 0;
  uint8_t Charset = ui::CharsetDefault;
};
