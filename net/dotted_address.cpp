/*
 * Joins the four bytes in memory order, so the host's byte order plays no part.
 */
#include "net/dotted_address.h"

#include <cstring>

std::string DottedAddress(uint32_t addressBE) {
  uint8_t b[4];
  std::memcpy(b, &addressBE, sizeof b);  // network order is memory order
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}
