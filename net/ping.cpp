#include "net/ping.h"

#include "elements/take.h"
#include "net/dotted_address.h"
#include "platform/icmp.h"
#include "platform/sockets.h"

Ping::Ping() {
  // Firing is still off while elements are built, so this reaches nobody in a scheme.
  if (!sockets::Start()) FireInteger(Failed, 1);
}

Ping::~Ping() { sockets::Stop(); }

void Ping::Check(Value& value, uint16_t) {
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
