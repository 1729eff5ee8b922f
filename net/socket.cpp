#include "net/socket.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "net/dotted_address.h"
#include "platform/ui.h"

namespace {

// The process-wide state, alive while at least one socket is.
struct SocketRegistry {
  std::list<Socket*> SocketList;                          // every live socket, in order of creation
  std::unordered_map<sockets::Handle, Socket*> ByHandle;  // open handles: dispatch stays cheap
};
SocketRegistry* registry = nullptr;
uint64_t notifications = 0;  // every one that reached Notify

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
  // One connection per notification, as the system tells of them: each Accept asks for the next
  // notification, and the system's queue, as long as it allows, holds the rest meanwhile. A refused
  // or failed connection made nothing; the next one waiting is taken instead.
  for (;;) {
    uint32_t peerAddressBE = 0;
    sockets::Accepted outcome = sockets::Accepted::NonePending;
    sockets::Handle h = sockets::Accept(handle_, peerAddressBE, outcome);
    if (outcome == sockets::Accepted::Connection) {
      Call(OnAccept, CreateAccepted(this, h, peerAddressBE));
      return;
    }
    if (outcome != sockets::Accepted::Refused && outcome != sockets::Accepted::Failed) return;
  }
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

size_t Socket::SendNow(const uint8_t* bytes, size_t count, bool& blocked) {
  size_t taken = 0;
  blocked = false;
  while (taken < count) {
    int piece = int(std::min<size_t>(count - taken, 0x7FFFFFFF));
    bool wouldBlock = false;
    int n = sockets::Send(handle_, bytes + taken, piece, wouldBlock);
    if (n > 0) {
      taken += size_t(n);
      continue;
    }
    blocked = wouldBlock;
    if (blocked) writeBlocked_ = true;
    break;
  }
  return taken;
}

void Socket::Write(const void* bytes, int32_t count) {
  if (!Active() || !bytes || count <= 0) return;
  const auto* p = static_cast<const uint8_t*>(bytes);
  size_t n = size_t(count);
  if (pendingStart_ < pending_.size()) {
    pending_.insert(pending_.end(), p, p + n);
    return;
  }
  bool blocked;
  size_t taken = SendNow(p, n, blocked);
  if (blocked) {
    pending_.assign(p + taken, p + n);
    pendingStart_ = 0;
  }
}

void Socket::WriteReady() {
  writeBlocked_ = false;
  if (pendingStart_ >= pending_.size()) return;
  bool blocked;
  size_t taken = SendNow(pending_.data() + pendingStart_, pending_.size() - pendingStart_, blocked);
  if (!blocked) {  // all sent, or the connection failed and the rest is lost
    DropPending();
    return;
  }
  pendingStart_ += taken;
  if (pendingStart_ * 2 >= pending_.size()) {
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(pendingStart_));
    pendingStart_ = 0;
  }
}

void Socket::DropPending() {
  std::vector<uint8_t>().swap(pending_);
  pendingStart_ = 0;
}

void Socket::Close() {
  if (!Active()) return;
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
  try {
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
  } catch (const std::exception& e) {
    ui::FatalFault(e.what());
  } catch (...) {
    ui::FatalFault("Unknown fault");
  }
}

uint64_t Socket::NotificationCount() { return notifications; }
