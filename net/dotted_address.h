#pragma once
#include <cstdint>
#include <string>

// An IPv4 address in network order as dotted decimal, its bytes in the order they travel.
std::string DottedAddress(uint32_t addressBE);
