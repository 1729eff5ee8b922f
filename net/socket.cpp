#include "net/socket.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <unordered_map>

#include "net/dotted_address.h"
#include "platform/ui.h"

namespace {

// The process-wide state, alive while at least one socket is.
struct SocketRegistry {
  std::list<Socket*> SocketList;                          // every live socket, in order of creation
  std::unordered_map<sockets::Handle, Socket*> ByHandle;  // open handles: dispatch stays cheap
  std::deque<Socket*> Flushing;                           // queues to send at the next turn, in turn
};
SocketRegistry* registry = nullptr;
uint64_t notifications = 0;  // every one that reached Notify

using Clock = std::chrono::steady_clock;
Clock::time_point SliceEnd() { return Clock::now() + std::chrono::milliseconds(sockets::SliceMs); }

// Whatever a turn of the socket layer meets, the window's fault path ends it, as in a window procedure.
template <class Work>
void Guarded(Work work) {
  try {
    work();
  } catch (const std::exception& e) {
    ui::FatalFault(e.what());
  } catch (...) {
    ui::FatalFault("Unknown fault");
  }
}

// Taken by value: the callback's owner may be destroyed while it runs.
template <class Proc, class... Args>
void Call(Socket::Callback<Proc> callback, Args... args) {
  if (callback.Function) callback.Function(callback.Context, args...);
}

}  // namespace

std::unique_ptr<Socket> Socket::Create() {
  if (!registry) {
    sockets::Start();
    sockets::CreateNotifier(&Socket::Notify);
    registry = new SocketRegistry;
  }
  std::unique_ptr<Socket> socket(new Socket);
  socket->listEntry_ = registry->SocketList.insert(registry->SocketList.end(), socket.get());
  return socket;
}

Socket* Socket::CreateAccepted(Socket* listener, sockets::Handle handle, uint32_t peerAddressBE) {
  auto* socket = new Socket;
  socket->parent_ = listener;
  socket->SetHandle(handle);
  socket->address_ = DottedAddress(peerAddressBE);
  socket->OnRead = listener->OnRead;
  socket->listEntry_ = registry->SocketList.insert(registry->SocketList.end(), socket);
  listener->clients_.push_back(socket);
  sockets::AsyncSelect(handle, sockets::MaskConnected);
  return socket;
}

void Socket::AcceptPending() {
  // The connections that wait are taken for a slice of time, then the loop turns: each Accept asks
  // for the next notification, which brings the rest. A refused or failed connection made nothing;
  // the next one waiting is taken instead.
  const Clock::time_point sliceEnd = SliceEnd();
  Lifetime::Guard alive(life_);
  const unsigned opened = opened_;
  do {
    uint32_t peerAddressBE = 0;
    sockets::Accepted outcome = sockets::Accepted::NonePending;
    sockets::Handle h = sockets::Accept(handle_, peerAddressBE, outcome);
    if (outcome == sockets::Accepted::Connection) {
      Call(OnAccept, CreateAccepted(this, h, peerAddressBE));
      if (!alive.Alive() || opened_ != opened || !Active()) return;  // the owner closed or destroyed it
    } else if (outcome != sockets::Accepted::Refused && outcome != sockets::Accepted::Failed) {
      return;
    }
  } while (Clock::now() < sliceEnd);
}

Socket::~Socket() {
  Close();
  CloseClients();
  if (parent_) parent_->RemoveClient(this);
  registry->SocketList.erase(listEntry_);
  if (registry->SocketList.empty()) {
    delete registry;
    registry = nullptr;
    sockets::DestroyNotifier();
    sockets::Stop();
  }
}

void Socket::SetHandle(sockets::Handle h) {
  handle_ = h;
  ++opened_;
  registry->ByHandle[h] = this;
}

void Socket::ForgetHandle() {
  registry->ByHandle.erase(handle_);
  handle_ = sockets::NoHandle;
}

void Socket::Bind(int32_t port, const std::string& localAddress) {
  if (Active()) return;
  uint32_t address = localAddress.empty() ? 0 : sockets::InetAddr(localAddress);
  if (address == sockets::NoAddress) return;
  sockets::Handle h = sockets::OpenStream();
  if (h == sockets::NoHandle) return;
  if (!sockets::Bind(h, uint16_t(port), address)) {
    sockets::CloseSocket(h);
    return;
  }
  SetHandle(h);
  if (!clients_.empty()) {  // left from an earlier listening period: the new one starts empty
    Lifetime::Guard alive(life_);
    unsigned opened = opened_;
    CloseClients();
    if (!alive.Alive() || opened_ != opened || !Active()) return;
  }
  sockets::AsyncSelect(h, sockets::MaskListening);
  Call(OnOpen, this);
}

void Socket::Listen(int backlog) {
  if (Active()) sockets::Listen(handle_, backlog);
}

void Socket::Connect(int32_t port, const std::string& host) {
  if (Active()) return;
  writeBlocked_ = false;
  // A host name is not resolved here; nor is anything sent to the address that stands for "none".
  uint32_t address = sockets::InetAddr(host);
  if (address == sockets::NoAddress) return;
  sockets::Handle h = sockets::OpenStream();
  if (h == sockets::NoHandle) return;
  if (!sockets::Connect(h, uint16_t(port), address)) {
    sockets::CloseSocket(h);
    return;
  }
  SetHandle(h);
  sockets::AsyncSelect(h, sockets::MaskConnected);
  Call(OnOpen, this);
}

void Socket::Write(const void* bytes, int32_t count) {
  if (!Active() || !bytes || count <= 0) return;
  pending_.Append(static_cast<const uint8_t*>(bytes), size_t(count));
  if (!writeBlocked_) WantFlush();  // a blocked socket goes on when FD_WRITE says it takes bytes again
}

void Socket::WantFlush() {
  if (!flushing_) {
    flushing_ = true;
    registry->Flushing.push_back(this);
  }
  sockets::RequestTurn(&Socket::FlushTurn);
}

void Socket::FlushTurn() {
  Guarded([] {
    if (!registry) return;
    // Each queue in turn, for one slice: one whose slice ran out goes behind the others, so a fast
    // reader does not keep a slow one waiting.
    const Clock::time_point sliceEnd = SliceEnd();
    std::deque<Socket*>& flushing = registry->Flushing;
    while (!flushing.empty()) {
      Socket* socket = flushing.front();
      flushing.pop_front();
      socket->flushing_ = false;
      if (socket->Flush(sliceEnd) == Flushed::SliceOver) {
        socket->flushing_ = true;
        flushing.push_back(socket);
        break;
      }
    }
    if (!flushing.empty()) sockets::RequestTurn(&Socket::FlushTurn);
  });
}

Socket::Flushed Socket::Flush(Clock::time_point sliceEnd) {
  for (;;) {
    size_t count = 0;
    const uint8_t* bytes = pending_.Front(count);
    if (count == 0) return Flushed::Done;
    bool wouldBlock = false;
    const int n = sockets::Send(handle_, bytes, int(std::min<size_t>(count, 0x7FFFFFFF)), wouldBlock);
    if (n <= 0 && wouldBlock) {
      writeBlocked_ = true;
      return Flushed::Blocked;
    }
    if (n <= 0) {  // the connection failed: the rest is lost, and FD_CLOSE tells of it
      DropPending();
      return Flushed::Done;
    }
    pending_.Drop(size_t(n));
    if (!pending_.Empty() && Clock::now() >= sliceEnd) return Flushed::SliceOver;
  }
}

void Socket::WriteReady() {
  writeBlocked_ = false;
  if (!pending_.Empty()) WantFlush();
}

void Socket::DropPending() {
  pending_.Clear();
  if (!flushing_) return;
  flushing_ = false;
  std::deque<Socket*>& flushing = registry->Flushing;
  flushing.erase(std::find(flushing.begin(), flushing.end(), this));
}

void Socket::Close() {
  if (!Active()) return;
  // What is queued goes as far as the system takes it now, as a write that is sent at once would
  // have gone before the close; the rest is dropped.
  if (!pending_.Empty() && !writeBlocked_) Flush(SliceEnd());
  sockets::Handle h = handle_;
  sockets::AsyncSelect(h, 0);
  sockets::CloseSocket(h);
  ForgetHandle();
  writeBlocked_ = false;
  DropPending();
  Lifetime::Guard alive(life_);
  Call(OnClose, this);
  if (!alive.Alive() || !parent_) return;
  // The listener hears of it once the socket has left its list; the socket lives on until then.
  Socket* parent = parent_;
  parent->RemoveClient(this);
  parent_ = nullptr;
  Call(parent->OnClientClose, this);
}

void Socket::RemoveClient(Socket* client) {
  auto it = std::find(clients_.rbegin(), clients_.rend(), client);
  if (it != clients_.rend()) clients_.erase(std::next(it).base());
}

void Socket::CloseClient(Socket* client) {
  if (!client || client->parent_ != this) return;
  Lifetime::Guard alive(client->life_);
  client->Close();
  if (alive.Alive()) delete client;
}

void Socket::CloseClients() {
  Lifetime::Guard alive(life_);
  while (alive.Alive() && !clients_.empty()) CloseClient(clients_.back());
}

Socket* Socket::ClientAt(int32_t index) const {
  if (index < 0 || index >= ClientCount()) return nullptr;
  return clients_[size_t(index)];
}

void Socket::ReadPath() {
  int available = sockets::Available(handle_);
  if (available <= 0) return;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(available)]);
  Lifetime::Guard alive(life_);
  unsigned opened = opened_;
  int remaining = available;
  while (remaining > 0) {
    int n = sockets::Recv(handle_, buffer.get(), remaining);
    if (n <= 0) return;
    Call(OnRead, this, static_cast<const uint8_t*>(buffer.get()), int32_t(n));
    if (!alive.Alive() || opened_ != opened || !Active()) return;  // closed, reopened or destroyed
    remaining -= n;
  }
}

void Socket::Notify(sockets::Handle handle, int event) {
  ++notifications;
  Guarded([handle, event] {
    if (!registry) return;
    auto it = registry->ByHandle.find(handle);
    if (it == registry->ByHandle.end()) return;
    Socket* socket = it->second;
    switch (event) {
      case sockets::FdRead:
        socket->ReadPath();
        break;
      case sockets::FdWrite:
        socket->WriteReady();
        break;
      case sockets::FdAccept:
        socket->AcceptPending();
        break;
      case sockets::FdClose: {
        Lifetime::Guard alive(socket->life_);
        unsigned opened = socket->opened_;
        socket->ReadPath();  // what the peer sent before it closed is still delivered
        if (!alive.Alive() || socket->opened_ != opened || !socket->Active()) break;
        if (socket->parent_) {
          socket->parent_->CloseClient(socket);
        } else {
          socket->Close();
        }
        break;
      }
      default:
        break;
    }
  });
}

uint64_t Socket::NotificationCount() { return notifications; }
