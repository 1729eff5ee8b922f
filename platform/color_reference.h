#pragma once
// Colour references, as colours cross the seam on both builds: red in the lowest byte, then green,
// then blue; with the top bit set, the system colour whose index is in the lowest byte.
#include <cstdint>

namespace color_reference {

constexpr uint32_t SystemColorBit = 0x80000000u;

constexpr bool IsSystemColor(uint32_t reference) { return (reference & SystemColorBit) != 0; }
constexpr int SystemColorIndex(uint32_t reference) { return int(reference & 0xFFu); }

constexpr uint8_t Red(uint32_t reference) { return uint8_t(reference); }
constexpr uint8_t Green(uint32_t reference) { return uint8_t(reference >> 8); }
constexpr uint8_t Blue(uint32_t reference) { return uint8_t(reference >> 16); }
constexpr uint32_t FromRgb(uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

}  // namespace color_reference
