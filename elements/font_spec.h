#pragma once
// A control's font as its settings give it.
#include <cstdint>
#include <string>

struct FontSpec {
  std::string Name = "MS Sans Serif";
  uint8_t Size = 8;
  uint8_t Style = 0;
  uint32_t Color = 0;
  uint8_t Charset = 1;  // 1 default, 204 Cyrillic
};
