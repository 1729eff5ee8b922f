// POSIX sockets whose readiness, seen through Qt socket notifiers, is turned into WinSock's
// notifications: the same events, re-enabled by the same calls (Recv, Accept, a blocked Send).
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <unordered_map>

#include "platform/sockets.h"

namespace {

using sockets::Handle;

class Watch;

// Hands the activation of its descriptor to the watch that owns it.
class Notifier final : public QSocketNotifier {
 public:
  Notifier(Watch* watch, int fd, Type type, QObject* parent) : QSocketNotifier(fd, type, parent), watch_(watch) {
    setEnabled(false);
  }

 protected:
  bool event(QEvent* e) override;

 private:
  Watch* watch_;
};

// What WinSock keeps for one handle registered with AsyncSelect.
class Watch {
 public:
  Watch(int fd, QObject* parent)
      : fd_(fd),
        reader_(new Notifier(this, fd, QSocketNotifier::Read, parent)),
        writer_(new Notifier(this, fd, QSocketNotifier::Write, parent)) {}
  ~Watch() {
    delete reader_;
    delete writer_;
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  void Select(int mask) {
    mask_ = mask;
    readArmed_ = true;
    Update();
  }
  void RearmRead() {
    readArmed_ = true;
    Update();
  }
  void RearmWrite() {
    writeArmed_ = true;
    Update();
  }

  // Each ends with the dispatch: the owner may close the handle inside it, which deletes this watch.
  void ReadReady();
  void WriteReady() {
    writeArmed_ = false;
    Update();
    Deliver(sockets::FdWrite);
  }

 private:
  void Update() {
    reader_->setEnabled(readArmed_ && !closeReported_);
    writer_->setEnabled(writeArmed_ && !closeReported_ && (mask_ & sockets::FdWrite));
  }
  void Deliver(int event);

  int fd_;
  int mask_ = 0;
  bool readArmed_ = false;   // FD_READ / FD_ACCEPT wait for the next Recv / Accept once delivered
  bool writeArmed_ = false;  // a Send would have blocked
  bool closeReported_ = false;
  Notifier* reader_;
  Notifier* writer_;
};

QObject* notifier = nullptr;  // "Socket": parent of every socket notifier
sockets::Dispatch dispatch = nullptr;
std::unordered_map<Handle, std::unique_ptr<Watch>> watches;

Watch* WatchOf(Handle h) {
  auto it = watches.find(h);
  return it == watches.end() ? nullptr : it->second.get();
}

void Watch::Deliver(int event) {
  if ((mask_ & event) && dispatch) dispatch(Handle(fd_), event);
}

void Watch::ReadReady() {
  if (mask_ & sockets::FdAccept) {
    readArmed_ = false;
    Update();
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
    Update();
    Deliver(sockets::FdRead);
    return;
  }
  char probe;
  ssize_t n = recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n > 0) {
    readArmed_ = false;
    Update();
    Deliver(sockets::FdRead);
    return;
  }
  // End of stream or an error such as a reset: the connection is over, reported once.
  closeReported_ = true;
  Update();
  Deliver(sockets::FdClose);
}

bool Notifier::event(QEvent* e) {
  if (e->type() != QEvent::SockAct) return QSocketNotifier::event(e);
  if (type() == QSocketNotifier::Read) {
    watch_->ReadReady();
  } else {
    watch_->WriteReady();
  }
  return true;  // this notifier may be gone by now
}

sockaddr_in AddressOf(uint16_t port, uint32_t addressBE) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = addressBE;
  return a;
}

}  // namespace

void sockets::CreateNotifier(Dispatch d) {
  notifier = new QObject(QCoreApplication::instance());
  notifier->setObjectName(QStringLiteral("Socket"));
  dispatch = d;
}

void sockets::DestroyNotifier() {
  watches.clear();
  delete notifier;
  notifier = nullptr;
  dispatch = nullptr;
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

sockets::Handle sockets::Accept(Handle listener, uint32_t& peerAddressBE) {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  int fd = accept4(int(listener), reinterpret_cast<sockaddr*>(&a), &length, SOCK_CLOEXEC);
  if (Watch* w = WatchOf(listener)) w->RearmRead();
  if (fd < 0) return NoHandle;
  peerAddressBE = a.sin_addr.s_addr;
  return Handle(fd);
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

void sockets::CloseSocket(Handle h) {
  watches.erase(h);
  close(int(h));
}

void sockets::AsyncSelect(Handle h, int mask) {
  if (mask == 0) {
    watches.erase(h);
    return;
  }
  int flags = fcntl(int(h), F_GETFL);
  if (flags >= 0) fcntl(int(h), F_SETFL, flags | O_NONBLOCK);
  std::unique_ptr<Watch>& w = watches[h];
  if (!w) w = std::make_unique<Watch>(int(h), notifier);
  w->Select(mask);
}

uint32_t sockets::InetAddr(const std::string& dotted) {
  if (dotted.find('\0') != std::string::npos) return NoAddress;
  return inet_addr(dotted.c_str());
}
