#pragma once
// Colour references (platform/color_reference.h) in the system's colours.
#include <windows.h>

#include <cstdint>

namespace win {

COLORREF ColorOfReference(uint32_t reference);

}  // namespace win
