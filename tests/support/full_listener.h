#pragma once
// A loopback listener whose queue of connections waiting to be accepted is full: the SYN of a connect
// to it gets no answer and is sent again and again, as to a host that never answers, until a place in
// the queue is made (then the next SYN is answered) or the listener closes (then it is refused).
#include <vector>

#include "platform/test_peer.h"
#include "platform/ui_test.h"

class FullListener {
 public:
  explicit FullListener(uint16_t port = 0) {
    listener_ = test_peer::Listen(port, 1);
    if (listener_ == test_peer::None) return;
    port_ = test_peer::LocalPort(listener_);
    // Connections until one is not answered; on loopback an answer comes at once.
    for (int i = 0; i < MostWaiting && !full_; ++i) {
      const test_peer::Socket s = test_peer::StartConnect(port_);
      if (s == test_peer::None) return;
      if (ui_test::WaitFor([&] { return test_peer::ConnectDone(s); }, 200)) {
        waiting_.push_back(s);
      } else {
        test_peer::Close(s);
        full_ = true;
      }
    }
  }
  ~FullListener() {
    for (test_peer::Socket s : waiting_) test_peer::Close(s);
    Close();
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  bool Full() const { return full_; }
  uint16_t Port() const { return port_; }
  test_peer::Socket Listener() const { return listener_; }

  // Takes one waiting connection off the queue; neither waits nor runs the loop.
  void MakePlace() {
    const test_peer::Socket taken = test_peer::AcceptWaiting(listener_);
    if (taken != test_peer::None) test_peer::Close(taken);
  }
  void Close() {
    if (listener_ != test_peer::None) test_peer::Close(listener_);
    listener_ = test_peer::None;
  }

 private:
  static constexpr int MostWaiting = 64;
  test_peer::Socket listener_ = test_peer::None;
  uint16_t port_ = 0;
  std::vector<test_peer::Socket> waiting_;
  bool full_ = false;
};
