#pragma once
// Test-only help for the ping element: what the process holds open, echo requests seen on the
// loopback, and re-running tests in a network namespace of their own.
#include <cstdint>
#include <string>
#include <vector>

namespace ping_test {

// Handles (Windows) or file descriptors (Linux) the process holds open now.
int OpenHandleCount();

// Watches the echo requests sent to one address while it lives, through a raw ICMP socket of its own.
class EchoRequestWatch {
 public:
  explicit EchoRequestWatch(const std::string& dottedAddress);
  ~EchoRequestWatch();
  EchoRequestWatch(const EchoRequestWatch&) = delete;
  EchoRequestWatch& operator=(const EchoRequestWatch&) = delete;

  bool Opened() const;  // false where the system gives no raw socket
  // Payload sizes of the requests that reached the address since the last call, in order.
  std::vector<int> TakeRequestSizes();

 private:
  uintptr_t socket_;
  uint32_t addressBE_;
};

// Whether the loopback of this process's network drops echo requests instead of answering them.
bool LoopbackIgnoresEcho();

struct OwnNetwork {
  bool LoopbackIgnoresEcho = false;
  bool UnprivilegedEcho = false;  // ICMP datagram sockets allowed, so the ping element uses one
};

struct Rerun {
  bool Made = false;  // false: no such network can be made here, Report says why
  bool Passed = false;
  std::string Report;  // the re-run's output, or why it could not be made
};

// Runs the tests of this program that `filter` selects again, in a network namespace of their own
// with only the loopback, up and set as `network` says, and waits for them.
Rerun RerunInOwnNetwork(const OwnNetwork& network, const std::string& filter);

}  // namespace ping_test
