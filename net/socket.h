#pragma once
// Socket: one stream socket (IPv4, TCP) whose notifications become calls on its owner, always on
// the GUI thread. All sockets of the process share one notification window, alive from the first
// socket's creation to the last one's destruction.
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "net/send_queue.h"
#include "platform/lifetime.h"
#include "platform/sockets.h"

class Socket {
 public:
  using ReadProc = void (*)(void* context, Socket* sender, const uint8_t* bytes, int32_t count);
  using SocketProc = void (*)(void* context, Socket* socket);
  // An owner's context and function; unassigned while the function is null.
  template <class Proc>
  struct Callback {
    void* Context = nullptr;
    Proc Function = nullptr;
  };

  Callback<ReadProc> OnRead;           // a chunk of bytes arrived on this socket
  Callback<SocketProc> OnOpen;         // Bind or Connect succeeded
  Callback<SocketProc> OnClose;        // Close closed this socket's handle
  Callback<SocketProc> OnAccept;       // this listening socket accepted a connection
  Callback<SocketProc> OnClientClose;  // a socket accepted by this one was closed

  // A new idle socket; the first one starts the socket library and the notification window.
  static std::unique_ptr<Socket> Create();
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Only the low 16 bits of a port count. An empty local address means every local address.
  void Bind(int32_t port, const std::string& localAddress = std::string());
  void Listen(int backlog);
  void Connect(int32_t port, const std::string& host);  // blocks; the host must be dotted IPv4
  // Queues the bytes behind those written before; they leave between the turns of the loop, as many
  // at a time as the system takes, and what it cannot take now waits until the socket takes bytes
  // again. Returns at once, before any byte was sent. Close drops what is still queued.
  void Write(const void* bytes, int32_t count);
  void Close();
  void CloseClients();               // every accepted socket, the last accepted first
  void CloseClient(Socket* client);  // closes and destroys one socket that this one accepted

  int32_t ClientCount() const { return int32_t(clients_.size()); }
  Socket* ClientAt(int32_t index) const;
  bool Active() const { return handle_ != sockets::NoHandle; }
  Socket* Parent() const { return parent_; }
  sockets::Handle Handle() const { return handle_; }
  bool WriteBlocked() const { return writeBlocked_; }
  size_t Queued() const { return pending_.Size(); }        // written, not yet taken by the system
  const std::string& Address() const { return address_; }  // an accepted socket's peer, dotted

  // Where every notification arrives; one for a handle no live socket has is ignored.
  static void Notify(sockets::Handle handle, int event);
  // How many notifications have reached Notify in this process: tells a test whether the loop spins.
  static uint64_t NotificationCount();

  // An owner may destroy a socket, or itself with it, from inside one of that socket's callbacks.
  const Lifetime& Life() const { return life_; }

 private:
  Socket() = default;
  static Socket* CreateAccepted(Socket* listener, sockets::Handle handle, uint32_t peerAddressBE);
  void AcceptPending();
  void SetHandle(sockets::Handle h);
  void ForgetHandle();
  void RemoveClient(Socket* client);
  void ReadPath();
  void WriteReady();
  void WantFlush();
  static void FlushTurn();
  enum class Flushed { Done, Blocked, SliceOver };
  Flushed Flush(std::chrono::steady_clock::time_point sliceEnd);
  void DropPending();

  Socket* parent_ = nullptr;      // while this accepted socket is in its listener's client list
  std::vector<Socket*> clients_;  // accepted and still open, in order of acceptance; owned
  sockets::Handle handle_ = sockets::NoHandle;
  unsigned opened_ = 0;  // counts handles taken: a reopened socket may get the same value
  bool writeBlocked_ = false;
  bool flushing_ = false;  // in the layer's list of sockets whose queue leaves at the next turn
  std::string address_;
  SendQueue pending_;
  std::list<Socket*>::iterator listEntry_;  // in SocketList
  Lifetime life_;  // ends after the destructor's body: the calls it makes still find the socket alive
};
