// POSIX sockets whose readiness is turned into WinSock's notifications: the same events, re-enabled
// by the same calls (Recv, Accept, a blocked Send). Every registered handle sits in one epoll set, and
// only that set's descriptor is watched by the toolkit's loop: a turn of the loop costs what is ready,
// never what is open, however many connections are held.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/sockets.h"

namespace {

using sockets::Handle;

int epollSet = -1;                    // every registered handle, while the notifier exists
sockets::Dispatch dispatch = nullptr;
unsigned notifierSerial = 0;          // changes whenever the notifier goes: a batch in hand stops
uint32_t nextWatchSerial = 0;         // tells a handle's registration from an earlier one's

// What WinSock keeps for one handle registered with AsyncSelect.
class Watch {
 public:
  Watch(int fd) : fd_(fd), serial_(++nextWatchSerial) {}
  ~Watch() {
    if (interest_ != NotRegistered) epoll_ctl(epollSet, EPOLL_CTL_DEL, fd_, nullptr);
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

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
  // Until a handle closes: no descriptor is left to accept with (see Accept).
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
  uint32_t Wanted() const {
    if (closeReported_) return 0;
    return (readArmed_ ? uint32_t(EPOLLIN) : 0u) |
           (writeArmed_ && (mask_ & sockets::FdWrite) ? uint32_t(EPOLLOUT) : 0u);
  }
  // Arming asks the kernel only when the set lacks the event; disarming waits for an event that is
  // not wanted (Settle), so a delivery re-armed by the owner's own Recv or Accept costs no call.
  void Widen() {
    uint32_t wanted = Wanted();
    uint32_t now = interest_ == NotRegistered ? 0 : interest_;
    if (wanted & ~now) Register(now | wanted);
  }
  void Register(uint32_t events) {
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
  void Deliver(int event) {
    if ((mask_ & event) && dispatch) dispatch(Handle(fd_), event);
  }

  int fd_;
  uint32_t serial_;
  int mask_ = 0;
  bool readArmed_ = false;   // FD_READ / FD_ACCEPT wait for the next Recv / Accept once delivered
  bool writeArmed_ = false;  // a Send would have blocked
  bool closeReported_ = false;
  uint32_t interest_ = NotRegistered;  // what the epoll set reports for this handle
};

std::unordered_map<Handle, std::unique_ptr<Watch>> watches;

Watch* WatchOf(Handle h) {
  auto it = watches.find(h);
  return it == watches.end() ? nullptr : it->second.get();
}

void Watch::ReadReady(uint32_t events) {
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

void Watch::WriteReady(uint32_t events) {
  if (!writeArmed_ || !(mask_ & sockets::FdWrite) || closeReported_ ||
      !(events & (EPOLLOUT | EPOLLHUP | EPOLLERR)))
    return;
  writeArmed_ = false;
  Deliver(sockets::FdWrite);
}

// The watch registered now under the handle and serial of an event, or null: an event taken from the
// set may have outlived its registration while earlier ones of the same batch were handled.
Watch* Current(uint64_t data) {
  Watch* w = WatchOf(Handle(uint32_t(data)));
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
    if (e->type() != QEvent::SockAct) return QSocketNotifier::event(e);
    Ready();
    return true;  // this notifier may be gone by now
  }

 private:
  // Notifications come batch after batch for a slice of time, as WinSock's queued messages all come
  // before the window is painted again: a storm of connections then costs one paint a slice rather
  // than one each. What stays ready after the slice keeps the set readable for the next turn.
  static void Ready() {
    const auto sliceEnd = std::chrono::steady_clock::now() + Slice;
    const unsigned serial = notifierSerial;
    epoll_event events[256];
    for (;;) {
      int count;
      do {
        count = epoll_wait(epollSet, events, 256, 0);
      } while (count < 0 && errno == EINTR);
      if (count <= 0) return;
      for (int i = 0; i < count; ++i) {
        if (Watch* w = Current(events[i].data.u64)) w->ReadReady(events[i].events);
        if (notifierSerial != serial) return;
        if (Watch* w = Current(events[i].data.u64)) w->WriteReady(events[i].events);
        if (notifierSerial != serial) return;
        if (Watch* w = Current(events[i].data.u64)) w->Settle();
      }
      if (std::chrono::steady_clock::now() >= sliceEnd) return;
    }
  }

  static constexpr std::chrono::milliseconds Slice{10};
};

Notifier* notifier = nullptr;

// The reserved descriptor: given up for a moment when no other is left, to take a pending connection
// and close it at once, rather than leave it pending and be told of it again at every turn.
int spare = -1;
std::vector<Handle> starved;  // listeners that wait for a handle to close

// The layer's own descriptors leave the standard ones free for whoever wants them back.
int AboveStandard(int fd) {
  if (fd < 0 || fd > 2) return fd;
  int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return high;
}

int OpenSpare() { return AboveStandard(open("/dev/null", O_RDONLY | O_CLOEXEC)); }

bool Exhausted(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

sockaddr_in AddressOf(uint16_t port, uint32_t addressBE) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = addressBE;
  return a;
}

}  // namespace

void sockets::CreateNotifier(Dispatch d) {
  epollSet = AboveStandard(epoll_create1(EPOLL_CLOEXEC));
  notifier = new Notifier(epollSet, QCoreApplication::instance());
  dispatch = d;
  spare = OpenSpare();
}

void sockets::DestroyNotifier() {
  ++notifierSerial;
  watches.clear();
  starved.clear();
  delete notifier;
  notifier = nullptr;
  close(epollSet);
  epollSet = -1;
  dispatch = nullptr;
  if (spare >= 0) close(spare);
  spare = -1;
}

sockets::Handle sockets::OpenStream() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? NoHandle : Handle(fd);
}

bool sockets::Bind(Handle h, uint16_t port, uint32_t addressBE) {
  // WinSock binds over connections still in TIME_WAIT; Linux does only with SO_REUSEADDR, which
  // still refuses a port that another socket listens on.
  int on = 1;
  setsockopt(int(h), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a = AddressOf(port, addressBE);
  return bind(int(h), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

void sockets::Listen(Handle h, int backlog) {
  listen(int(h), backlog);
  if (Watch* w = WatchOf(h)) w->RearmRead();
}

bool sockets::Connect(Handle h, uint16_t port, uint32_t addressBE) {
  sockaddr_in a = AddressOf(port, addressBE);
  if (connect(int(h), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
  if (errno != EINTR) return false;
  // A signal cut the wait short; the connect goes on and its outcome is still waited for.
  pollfd p{int(h), POLLOUT, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
  int error = 0;
  socklen_t length = sizeof error;
  return getsockopt(int(h), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

sockets::Handle sockets::Accept(Handle listener, uint32_t& peerAddressBE, Accepted& outcome) {
  Watch* w = WatchOf(listener);
  if (w) w->RearmRead();
  sockaddr_in a{};
  socklen_t length = sizeof a;
  int fd;
  do {
    length = sizeof a;
    fd = accept4(int(listener), reinterpret_cast<sockaddr*>(&a), &length, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    peerAddressBE = a.sin_addr.s_addr;
    outcome = Accepted::Connection;
    return Handle(fd);
  }
  int error = errno;
  if (Exhausted(error) && spare >= 0) {
    close(spare);
    do {
      fd = accept4(int(listener), nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    error = errno;
    if (fd >= 0) close(fd);  // the peer sees its connection closed
    spare = OpenSpare();
    if (fd >= 0) {
      outcome = Accepted::Refused;
      return NoHandle;
    }
  }
  if (error == EAGAIN || error == EWOULDBLOCK) {
    outcome = Accepted::NonePending;
  } else if (Exhausted(error)) {
    // Not even the spare helped: wait for a descriptor rather than be told of the same connection
    // at every turn.
    outcome = Accepted::Starved;
    if (w) {
      w->Starve();
      starved.push_back(listener);
    }
  } else if (error == EINVAL || error == EBADF || error == ENOTSOCK || error == EOPNOTSUPP) {
    outcome = Accepted::NonePending;  // not a listening socket (any more)
  } else {
    outcome = Accepted::Failed;  // that connection broke before it was taken (ECONNABORTED and the like)
  }
  return NoHandle;
}

int sockets::Send(Handle h, const void* bytes, int count, bool& wouldBlock) {
  wouldBlock = false;
  ssize_t n;
  do {
    n = send(int(h), bytes, size_t(count), MSG_NOSIGNAL);  // a reset peer must not end the program
  } while (n < 0 && errno == EINTR);
  if (n >= 0) return int(n);
  wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK;
  if (wouldBlock) {
    if (Watch* w = WatchOf(h)) w->RearmWrite();
  }
  return -1;
}

int sockets::Recv(Handle h, void* bytes, int count) {
  ssize_t n;
  do {
    n = recv(int(h), bytes, size_t(count), 0);
  } while (n < 0 && errno == EINTR);
  if (Watch* w = WatchOf(h)) w->RearmRead();
  return int(n);
}

int sockets::Available(Handle h) {
  int n = 0;
  return ioctl(int(h), FIONREAD, &n) == 0 ? n : -1;
}

namespace {

void Forget(Handle h) {
  watches.erase(h);
  starved.erase(std::remove(starved.begin(), starved.end(), h), starved.end());
}

}  // namespace

void sockets::CloseSocket(Handle h) {
  Forget(h);
  close(int(h));
  // A descriptor is free again: the spare comes back first, then the listeners that waited for one.
  if (spare < 0 && epollSet >= 0) spare = OpenSpare();
  if (starved.empty()) return;
  std::vector<Handle> waiting;
  waiting.swap(starved);
  for (Handle listener : waiting) {
    if (Watch* w = WatchOf(listener)) w->RearmRead();
  }
}

void sockets::AsyncSelect(Handle h, int mask) {
  if (mask == 0) {
    Forget(h);
    return;
  }
  int flags = fcntl(int(h), F_GETFL);
  if (flags >= 0) fcntl(int(h), F_SETFL, flags | O_NONBLOCK);
  std::unique_ptr<Watch>& w = watches[h];
  if (!w) w = std::make_unique<Watch>(int(h));
  w->Select(mask);
}

uint32_t sockets::InetAddr(const std::string& dotted) {
  if (dotted.find('\0') != std::string::npos) return NoAddress;
  return inet_addr(dotted.c_str());
}
