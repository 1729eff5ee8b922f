#pragma once
// Checks whether a host answers at all: one ICMP echo request, then `Replied` with the dotted
// address that answered, or `Failed` with 1 (the socket library did not start), 2 (the host has no
// address) or 3 (no reply within `Timeout`, or the echo failed).
#include <cstdint>
#include <string>

#include "elements/link.h"

class Ping {
 public:
  std::string Host;
  int32_t DataSize = 0;  // payload bytes of the request
  uint32_t Timeout = 0;  // milliseconds
  Link HostPoint;
  Link Failed;
  Link Replied;

  Ping();
  ~Ping();
  Ping(const Ping&) = delete;
  Ping& operator=(const Ping&) = delete;

  // Blocks for the name lookup and at most `Timeout` for the reply.
  void Check(Value& value, uint16_t index);
};
