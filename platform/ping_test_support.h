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

#ifdef _WIN32
// How the Windows build finds the ICMP library: a library of the system folder is loaded from there
// only. `refusal` is the error with which the load restricted to the system folder fails, as on a
// system that does not know the restriction; 0 lets that load run. Answers the file that was loaded
// (UTF-8; it is released again), empty when none was.
std::string LoadedSystemLibrary(const std::string& name, unsigned long refusal);
std::string SystemFolder();  // UTF-8
#endif

}  // namespace ping_test
