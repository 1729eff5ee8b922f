#include "net/hiPing.h"

#include <cstdio>
#include <cstring>

#include "elements/take.h"
#include "platform/icmp.h"
#include "platform/sockets.h"

namespace {

// The address's bytes in the order they travel.
std::string DottedAddress(uint32_t addressBE) {
  uint8_t bytes[4];
  std::memcpy(bytes, &addressBE, sizeof bytes);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}

}  // namespace

THIPing::THIPing() {
  // Firing is still off while elements are built, so this reaches nobody in a scheme.
  if (!sockets::Start()) FireInteger(Failed, 1);
}

THIPing::~THIPing() { sockets::Stop(); }

void THIPing::Ping(TData& value, uint16_t) {
  const std::string host = TakeText(value, HostPoint, Host);
  uint32_t address = 0;
  if (!icmp::ResolveHost(host, address)) {
    FireInteger(Failed, 2);
    return;
  }
  uint32_t replier = 0;
  if (!icmp::Echo(address, DataSize, Timeout, replier)) {
    FireInteger(Failed, 3);
    return;
  }
  FireString(Replied, DottedAddress(replier));
}
