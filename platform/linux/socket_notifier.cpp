#include "platform/linux/socket_notifier.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

using sockets::Handle;

int epollSet = -1;  // every registered handle, while the notifier exists
sockets::Dispatch dispatch = nullptr;
unsigned notifierSerial = 0;   // changes whenever the notifier goes: a batch in hand stops
uint32_t nextWatchSerial = 0;  // tells a handle's registration from an earlier one's
std::unordered_map<Handle, std::unique_ptr<qtui::SocketWatch>> watches;
sockets::Turn turn = nullptr;  // asked for and not yet run
bool turnPosted = false;
// Posted to the notifier for the socket layer's turn: the toolkit hands an event posted meanwhile to
// the next pass of its loop, after the input and paint that wait.
const QEvent::Type TurnEvent = QEvent::Type(QEvent::registerEventType());

}  // namespace

qtui::SocketWatch::SocketWatch(int fd) : fd_(fd), serial_(++nextWatchSerial) {}

qtui::SocketWatch::~SocketWatch() {
  if (interest_ != NotRegistered) epoll_ctl(epollSet, EPOLL_CTL_DEL, fd_, nullptr);
}

uint32_t qtui::SocketWatch::Wanted() const {
  if (closeReported_) return 0;
  return (readArmed_ ? uint32_t(EPOLLIN) : 0u) | (writeArmed_ && (mask_ & sockets::FdWrite) ? uint32_t(EPOLLOUT) : 0u);
}

void qtui::SocketWatch::Register(uint32_t events) {
  if (events == 0) {
    if (interest_ != NotRegistered) epoll_ctl(epollSet, EPOLL_CTL_DEL, fd_, nullptr);
    interest_ = NotRegistered;
    return;
  }
  epoll_event e{};
  e.events = events;
  e.data.u64 = uint64_t(serial_) << 32 | uint32_t(fd_);
  int op = interest_ == NotRegistered ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
  if (epoll_ctl(epollSet, op, fd_, &e) == 0) interest_ = events;
}

void qtui::SocketWatch::Deliver(int event) {
  if ((mask_ & event) && dispatch) dispatch(Handle(fd_), event);
}

void qtui::SocketWatch::ReadReady(uint32_t events) {
  if (!readArmed_ || !(events & (EPOLLIN | EPOLLHUP | EPOLLERR))) return;
  if (mask_ & sockets::FdAccept) {
    readArmed_ = false;
    int listening = 0;
    socklen_t length = sizeof listening;
    // A bound socket that does not listen yet polls as hung up; Listen arms it again.
    if (getsockopt(fd_, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening) return;
    Deliver(sockets::FdAccept);
    return;
  }
  int available = 0;
  if (ioctl(fd_, FIONREAD, &available) == 0 && available > 0) {
    readArmed_ = false;
    Deliver(sockets::FdRead);
    return;
  }
  char probe;
  ssize_t n = recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n > 0) {
    readArmed_ = false;
    Deliver(sockets::FdRead);
    return;
  }
  // End of stream or an error such as a reset: the connection is over, reported once.
  closeReported_ = true;
  Deliver(sockets::FdClose);
}

void qtui::SocketWatch::WriteReady(uint32_t events) {
  if (!writeArmed_ || !(mask_ & sockets::FdWrite) || closeReported_ || !(events & (EPOLLOUT | EPOLLHUP | EPOLLERR)))
    return;
  writeArmed_ = false;
  Deliver(sockets::FdWrite);
}

namespace {

// The watch registered now under the handle and serial of an event, or null: an event taken from the
// set may have outlived its registration while earlier ones of the same batch were handled.
qtui::SocketWatch* Current(uint64_t data) {
  qtui::SocketWatch* w = qtui::WatchOf(Handle(uint32_t(data)));
  return w && w->Serial() == uint32_t(data >> 32) ? w : nullptr;
}

// The toolkit's notifier on the epoll set; "Socket" is its name, the parent its application.
class Notifier final : public QSocketNotifier {
 public:
  Notifier(int fd, QObject* parent) : QSocketNotifier(fd, QSocketNotifier::Read, parent) {
    setObjectName(QStringLiteral("Socket"));
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == TurnEvent) {
      turnPosted = false;
      if (sockets::Turn t = std::exchange(turn, nullptr)) t();
      return true;
    }
    if (e->type() != QEvent::SockAct) return QSocketNotifier::event(e);
    Ready();
    return true;  // this notifier may be gone by now
  }

 private:
  // Notifications come one after another for a slice of time, as WinSock's queued messages come
  // before input and paint for as long as the loop lets them: a storm of connections then costs one
  // paint a slice rather than one each. The set reports by level, so what is left of a batch when the
  // slice ends, and what stays ready, keeps it readable for the next turn.
  static void Ready() {
    const auto sliceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(sockets::SliceMs);
    const unsigned serial = notifierSerial;
    epoll_event events[Batch];
    for (;;) {
      int count;
      do {
        count = epoll_wait(epollSet, events, Batch, 0);
      } while (count < 0 && errno == EINTR);
      if (count <= 0) return;
      for (int i = 0; i < count; ++i) {
        if (qtui::SocketWatch* w = Current(events[i].data.u64)) w->ReadReady(events[i].events);
        if (notifierSerial != serial) return;
        if (qtui::SocketWatch* w = Current(events[i].data.u64)) w->WriteReady(events[i].events);
        if (notifierSerial != serial) return;
        if (qtui::SocketWatch* w = Current(events[i].data.u64)) w->Settle();
        if (std::chrono::steady_clock::now() >= sliceEnd) return;
      }
    }
  }

  static constexpr int Batch = 256;  // events taken from the set at a time
};

Notifier* notifier = nullptr;

}  // namespace

void qtui::StartNotifier(sockets::Dispatch d) {
  epollSet = AboveStandard(epoll_create1(EPOLL_CLOEXEC));
  notifier = new Notifier(epollSet, QCoreApplication::instance());
  dispatch = d;
}

void qtui::StopNotifier() {
  ++notifierSerial;
  watches.clear();
  delete notifier;  // and the turn posted to it
  notifier = nullptr;
  turn = nullptr;
  turnPosted = false;
  close(epollSet);
  epollSet = -1;
  dispatch = nullptr;
}

void sockets::RequestTurn(Turn t) {
  turn = t;
  if (turnPosted || !notifier) return;
  QCoreApplication::postEvent(notifier, new QEvent(TurnEvent));
  turnPosted = true;
}

bool qtui::NotifierRunning() { return epollSet >= 0; }

qtui::SocketWatch* qtui::WatchOf(Handle h) {
  auto it = watches.find(h);
  return it == watches.end() ? nullptr : it->second.get();
}

qtui::SocketWatch& qtui::Watch(Handle h) {
  std::unique_ptr<SocketWatch>& w = watches[h];
  if (!w) w = std::make_unique<SocketWatch>(int(h));
  return *w;
}

void qtui::Unwatch(Handle h) { watches.erase(h); }

int qtui::AboveStandard(int fd) {
  if (fd < 0 || fd > 2) return fd;
  int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return high;
}
