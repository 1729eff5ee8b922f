#pragma once
// ICMP echo: one request to an IPv4 address, waiting at most the timeout for its reply; and the name
// lookup that finds the address.
#include <cstdint>
#include <string>

namespace icmp {

// The request size travels as 16 bits; larger or negative sizes are refused without sending.
constexpr int MaxDataSize = 0xFFFF;

// Sends one echo request with `dataSize` bytes of payload to `addressBE` (network order). On a reply
// answers true with the replying address in `fromBE`; false on timeout or any failure. Leaves no
// handle or descriptor open.
bool Echo(uint32_t addressBE, int dataSize, uint32_t timeoutMs, uint32_t& fromBE);

// First IPv4 address of a host name or dotted address, network order, as gethostbyname gives it.
bool ResolveHost(const std::string& host, uint32_t& addressBE);

}  // namespace icmp
