#include <linux/icmp.h>  // not netinet/ip_icmp.h, whose struct icmp hides namespace icmp
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/blocking_wait.h"
#include "platform/icmp.h"

namespace {

uint16_t lastSequence = 0;

// The unprivileged ICMP datagram socket where the system allows it, else a raw socket.
struct EchoSocket {
  int fd = -1;
  bool raw = false;  // a raw socket sees every ICMP packet of the machine, IP header included

  EchoSocket() {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
      fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
      raw = fd >= 0;
    }
  }
  ~EchoSocket() {
    if (fd >= 0) close(fd);
  }
  EchoSocket(const EchoSocket&) = delete;
  EchoSocket& operator=(const EchoSocket&) = delete;
};

// The Internet checksum, stored as it goes on the wire.
uint16_t Checksum(const uint8_t* bytes, size_t count) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < count; i += 2) sum += uint32_t(bytes[i]) << 8 | bytes[i + 1];
  if (count % 2) sum += uint32_t(bytes[count - 1]) << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return htons(uint16_t(~sum));
}

bool SendRequest(const EchoSocket& s, uint32_t addressBE, int dataSize, uint16_t identifier, uint16_t sequence) {
  std::vector<uint8_t> packet(sizeof(icmphdr) + size_t(dataSize));
  icmphdr header{};
  header.type = ICMP_ECHO;
  header.un.echo.id = htons(identifier);  // a datagram socket puts its own in its place
  header.un.echo.sequence = htons(sequence);
  std::memcpy(packet.data(), &header, sizeof header);
  header.checksum = Checksum(packet.data(), packet.size());
  std::memcpy(packet.data(), &header, sizeof header);

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = addressBE;
  return sendto(s.fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
         ssize_t(packet.size());
}

// Only the reply to this request counts: on a raw socket the requests themselves (loopback) and
// other programs' pings arrive too. A datagram socket gets only replies carrying its identifier.
bool IsReplyTo(const EchoSocket& s, const uint8_t* packet, size_t length, uint16_t identifier, uint16_t sequence) {
  size_t offset = 0;
  if (s.raw) {
    if (length < 1) return false;
    offset = size_t(packet[0] & 0x0F) * 4;
  }
  if (length < offset + sizeof(icmphdr)) return false;
  icmphdr header;
  std::memcpy(&header, packet + offset, sizeof header);
  if (header.type != ICMP_ECHOREPLY || header.un.echo.sequence != htons(sequence)) return false;
  return !s.raw || header.un.echo.id == htons(identifier);
}

}  // namespace

bool icmp::Echo(uint32_t addressBE, int dataSize, uint32_t timeoutMs, uint32_t& fromBE) {
  if (dataSize < 0 || dataSize > MaxDataSize) return false;
  EchoSocket s;
  if (s.fd < 0) return false;
  const uint16_t identifier = uint16_t(getpid());
  const uint16_t sequence = ++lastSequence;
  if (!SendRequest(s, addressBE, dataSize, identifier, sequence)) return false;

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const long long left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd waiting{s.fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, int(std::clamp<long long>(left, 0, INT_MAX)));
    if (ready < 0 && errno != EINTR) return false;
    if (ready == 0 && left <= 0) return false;
    if (ready <= 0) continue;

    uint8_t packet[60 + sizeof(icmphdr)];  // the longest IP header and the ICMP header are enough
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t got =
        recvfrom(s.fd, packet, sizeof packet, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    if (IsReplyTo(s, packet, size_t(got), identifier, sequence)) {
      fromBE = from.sin_addr.s_addr;
      return true;
    }
  }
}

namespace {

// A lookup runs in the resolver library's own thread. One given up on may still be running there:
// it is kept until it ends.
struct Lookup {
  std::string name;
  addrinfo hints{};
  gaicb request{};
  ~Lookup() {
    if (request.ar_result) freeaddrinfo(request.ar_result);
  }
};
// Never destroyed: at the program's end the library's thread may still be writing to one of them.
std::vector<std::unique_ptr<Lookup>>& givenUp = *new std::vector<std::unique_ptr<Lookup>>;

// The library's thread publishes the outcome before it stores the addresses, and lets go of the request
// only after both: until it has let go (a request it no longer holds cannot be cancelled) the request
// is not ended.
bool Ended(gaicb* request) { return gai_error(request) != EAI_INPROGRESS && gai_cancel(request) == EAI_ALLDONE; }

void ForgetEndedLookups() {
  givenUp.erase(std::remove_if(givenUp.begin(), givenUp.end(),
                               [](const std::unique_ptr<Lookup>& l) { return Ended(&l->request); }),
                givenUp.end());
}

}  // namespace

bool icmp::ResolveHost(const std::string& host, uint32_t& addressBE) {
  ForgetEndedLookups();
  auto lookup = std::make_unique<Lookup>();
  lookup->name = host;
  lookup->hints.ai_family = AF_INET;
  lookup->hints.ai_socktype = SOCK_RAW;
  lookup->request.ar_name = lookup->name.c_str();
  lookup->request.ar_request = &lookup->hints;
  gaicb* requests[] = {&lookup->request};
  if (getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr) != 0) return false;
  // Looked at every millisecond: after a timed gai_suspend the library's thread now and then still wrote to
  // what that wait had left on this stack (a crash in about one of ten runs of many lookups).
  const bool ended = blocking_wait::Until([&lookup](int waitMs) {
    for (int waited = 0;; ++waited) {
      if (Ended(&lookup->request)) return true;
      if (waited >= waitMs) return false;
      poll(nullptr, 0, 1);
    }
  });
  if (!ended) {
    if (gai_cancel(&lookup->request) == EAI_NOTCANCELED) givenUp.push_back(std::move(lookup));
    return false;
  }
  const addrinfo* found = lookup->request.ar_result;
  if (gai_error(&lookup->request) != 0 || !found) return false;
  addressBE = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  return true;
}
