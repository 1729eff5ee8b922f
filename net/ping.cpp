#include "net/ping.h"

#include "elements/take.h"
#include "net/dotted_address.h"
#include "platform/icmp.h"
#include "platform/sockets.h"

Ping::Ping() {
  // Firing is still off while elements are built, so this reaches nobody in a scheme.
  if (!sockets::Start()) FireInteger(Failed, int32_t(Failure::NoSocketLibrary));
}

Ping::~Ping() { sockets::Stop(); }

void Ping::Check(Value& value, uint16_t) {
  const std::string host = TakeText(value, HostPoint, Host);
  uint32_t address = 0;
  if (!icmp::ResolveHost(host, address)) {
    FireInteger(Failed, int32_t(Failure::NoAddress));
    return;
  }
  uint32_t replier = 0;
  if (!icmp::Echo(address, DataSize, Timeout, replier)) {
    FireInteger(Failed, int32_t(Failure::NoReply));
    return;
  }
  FireString(Replied, DottedAddress(replier));
}
