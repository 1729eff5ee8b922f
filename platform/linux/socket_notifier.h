#pragma once
// The watching behind the Linux sockets: every registered handle sits in one epoll set, and only that
// set's descriptor is watched by the toolkit's loop, so a turn of the loop costs what is ready, never
// what is open. Readiness is turned into WinSock's notifications: the same events, re-enabled by the
// same calls (Recv, Accept, a blocked Send).
#include <cstdint>

#include "platform/sockets.h"

namespace qtui {

// What WinSock keeps for one handle registered with AsyncSelect.
class SocketWatch {
 public:
  explicit SocketWatch(int fd);
  ~SocketWatch();
  SocketWatch(const SocketWatch&) = delete;
  SocketWatch& operator=(const SocketWatch&) = delete;

  uint32_t Serial() const { return serial_; }
  void Select(int mask) {
    mask_ = mask;
    readArmed_ = true;
    Widen();
  }
  void RearmRead() {
    readArmed_ = true;
    Widen();
  }
  void RearmWrite() {
    writeArmed_ = true;
    Widen();
  }
  // Until a handle closes: no descriptor is left to accept with.
  void Starve() { readArmed_ = false; }

  // Each ends with the dispatch: the owner may close the handle inside it, which deletes this watch.
  void ReadReady(uint32_t events);
  void WriteReady(uint32_t events);
  // After an event: the set stops reporting what no longer waits for an event.
  void Settle() {
    if (interest_ != Wanted()) Register(Wanted());
  }

 private:
  static constexpr uint32_t NotRegistered = ~uint32_t(0);
  uint32_t Wanted() const;
  // Arming asks the kernel only when the set lacks the event; disarming waits for an event that is
  // not wanted (Settle), so a delivery re-armed by the owner's own Recv or Accept costs no call.
  void Widen() {
    uint32_t wanted = Wanted();
    uint32_t now = interest_ == NotRegistered ? 0 : interest_;
    if (wanted & ~now) Register(now | wanted);
  }
  void Register(uint32_t events);
  void Deliver(int event);

  int fd_;
  uint32_t serial_;
  int mask_ = 0;
  bool readArmed_ = false;   // FD_READ / FD_ACCEPT wait for the next Recv / Accept once delivered
  bool writeArmed_ = false;  // a Send would have blocked
  bool closeReported_ = false;
  uint32_t interest_ = NotRegistered;  // what the epoll set reports for this handle
};

void StartNotifier(sockets::Dispatch dispatch);  // the epoll set and the toolkit's notifier on it
void StopNotifier();                             // every watch goes with them
bool NotifierRunning();
SocketWatch* WatchOf(sockets::Handle h);  // null when the handle is not registered
SocketWatch& Watch(sockets::Handle h);    // registered from now on, if it was not
void Unwatch(sockets::Handle h);

// The layer's own descriptors leave the standard ones free for whoever wants them back.
int AboveStandard(int fd);

}  // namespace qtui
