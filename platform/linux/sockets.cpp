// POSIX sockets with WinSock's calls and outcomes; their notifications come from socket_notifier.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/blocking_wait.h"
#include "platform/linux/socket_notifier.h"
#include "platform/sockets.h"

namespace {

using qtui::WatchOf;
using sockets::Handle;

// The reserved descriptor: given up for a moment when no other is left, to take a pending connection
// and close it at once, rather than leave it pending and be told of it again at every turn.
int spare = -1;
std::vector<Handle> starved;  // listeners that wait for a handle to close

int OpenSpare() { return qtui::AboveStandard(open("/dev/null", O_RDONLY | O_CLOEXEC)); }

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
  qtui::StartNotifier(d);
  spare = OpenSpare();
}

void sockets::DestroyNotifier() {
  qtui::StopNotifier();
  starved.clear();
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
  if (qtui::SocketWatch* w = WatchOf(h)) w->RearmRead();
}

bool sockets::Connect(Handle h, uint16_t port, uint32_t addressBE) {
  // Without an answer the system would go on sending the SYN for minutes; this gives up when WinSock
  // would, and meanwhile the window is repainted.
  const int flags = fcntl(int(h), F_GETFL);
  if (flags < 0 || fcntl(int(h), F_SETFL, flags | O_NONBLOCK) != 0) return false;
  sockaddr_in a = AddressOf(port, addressBE);
  bool connected = connect(int(h), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (!connected && (errno == EINPROGRESS || errno == EINTR)) {
    const bool ended = blocking_wait::Until([h](int waitMs) {
      pollfd p{int(h), POLLOUT, 0};
      return poll(&p, 1, waitMs) > 0;
    });
    int error = 0;
    socklen_t length = sizeof error;
    connected = ended && getsockopt(int(h), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  fcntl(int(h), F_SETFL, flags);  // blocking, as the layer expects before it registers the socket
  return connected;
}

sockets::Handle sockets::Accept(Handle listener, uint32_t& peerAddressBE, Accepted& outcome) {
  qtui::SocketWatch* w = WatchOf(listener);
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
  if (error == EAGAIN || error == EWOULDBLOCK || error == EINVAL || error == EBADF || error == ENOTSOCK ||
      error == EOPNOTSUPP) {
    outcome = Accepted::NonePending;  // none waits, or not a listening socket (any more)
  } else if (Exhausted(error)) {
    // Not even the spare helped: wait for a descriptor rather than be told of the same connection
    // at every turn.
    outcome = Accepted::Starved;
    if (w) {
      w->Starve();
      starved.push_back(listener);
    }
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
    if (qtui::SocketWatch* w = WatchOf(h)) w->RearmWrite();
  }
  return -1;
}

int sockets::Recv(Handle h, void* bytes, int count) {
  ssize_t n;
  do {
    n = recv(int(h), bytes, size_t(count), 0);
  } while (n < 0 && errno == EINTR);
  if (qtui::SocketWatch* w = WatchOf(h)) w->RearmRead();
  return int(n);
}

int sockets::Available(Handle h) {
  int n = 0;
  return ioctl(int(h), FIONREAD, &n) == 0 ? n : -1;
}

namespace {

void Forget(Handle h) {
  qtui::Unwatch(h);
  starved.erase(std::remove(starved.begin(), starved.end(), h), starved.end());
}

}  // namespace

void sockets::CloseSocket(Handle h) {
  Forget(h);
  close(int(h));
  // A descriptor is free again: the spare comes back first, then the listeners that waited for one.
  if (spare < 0 && qtui::NotifierRunning()) spare = OpenSpare();
  if (starved.empty()) return;
  std::vector<Handle> waiting;
  waiting.swap(starved);
  for (Handle listener : waiting) {
    if (qtui::SocketWatch* w = WatchOf(listener)) w->RearmRead();
  }
}

void sockets::AsyncSelect(Handle h, int mask) {
  if (mask == 0) {
    Forget(h);
    return;
  }
  int flags = fcntl(int(h), F_GETFL);
  if (flags >= 0) fcntl(int(h), F_SETFL, flags | O_NONBLOCK);
  qtui::Watch(h).Select(mask);
}

uint32_t sockets::InetAddr(const std::string& dotted) {
  if (dotted.find('\0') != std::string::npos) return NoAddress;
  return inet_addr(dotted.c_str());
}
