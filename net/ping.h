#pragma once
// Checks whether a host answers at all: one ICMP echo request, then `Replied` with the dotted
// address that answered, or `Failed` with one of the failure codes below.
#include <cstdint>
#include <string>

#include "elements/link.h"

class Ping {
 public:
  // What `Failed` raises, as integers: the user reads the code in the failure box.
  enum class Failure : int32_t {
    NoSocketLibrary = 1,  // the socket library did not start
    NoAddress = 2,        // the host has no address
    NoReply = 3,          // no reply within `Timeout`, or the echo failed
  };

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
