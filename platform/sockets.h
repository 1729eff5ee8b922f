#pragma once
// Stream sockets (IPv4, TCP) with WinSock 1.1 notification semantics on both builds. Notifications
// reach one dispatch function on the GUI thread:
//   FD_READ    while unread bytes remain (again after a Recv that leaves some);
//   FD_WRITE   once after a Send would have blocked, when the socket takes bytes again;
//   FD_ACCEPT  per pending connection of a listening socket (again after each Accept);
//   FD_CLOSE   once when the peer closes or resets the connection.
// No notification is delivered for a handle after AsyncSelect(handle, 0) or CloseSocket, not even one
// that was already queued: handle values are reused at once, and a late one would reach a new socket.
#include <cstdint>
#include <string>

namespace sockets {

using Handle = uintptr_t;
constexpr Handle NoHandle = ~Handle(0);  // never a valid handle on either build (0 can be one)

// The events, as WinSock's bits.
constexpr int FdRead = 1, FdWrite = 2, FdAccept = 8, FdClose = 32;
constexpr int MaskListening = FdAccept | FdClose;
constexpr int MaskConnected = FdRead | FdWrite | FdClose;

using Dispatch = void (*)(Handle handle, int event);

// How long one piece of socket work (a batch of notifications, the connections taken for one
// FD_ACCEPT, a flush of queued bytes) may hold the loop before input and paint get their turn.
constexpr int SliceMs = 10;

// The longest queue of connections waiting to be accepted that the system allows: WinSock 2's
// SOMAXCONN, which asks the provider for its maximum; Linux caps any larger backlog at
// net.core.somaxconn. A short queue turns clients away whenever the one thread is busy for a moment.
constexpr int LongestBacklog = 0x7FFFFFFF;

// Reference-counted start of the socket library (WSAStartup 1.1 / nothing); false when it failed.
bool Start();
void Stop();

// The hidden notification window ("Socket") and where its notifications go. AsyncSelect needs it.
void CreateNotifier(Dispatch dispatch);
void DestroyNotifier();
// Work for between the turns of the loop: `turn` runs once, later, from the loop, not from inside the
// caller; asking again before it ran asks nothing more. One turn function at a time (the socket
// layer's); the notifier must exist, and its destruction drops a turn still asked for.
using Turn = void (*)();
void RequestTurn(Turn turn);

Handle OpenStream();                                     // NoHandle on failure
bool Bind(Handle h, uint16_t port, uint32_t addressBE);  // addressBE 0: every local address
void Listen(Handle h, int backlog);                      // backlog: at most LongestBacklog
// Blocks, at most blocking_wait::GiveUpMs; the window is repainted meanwhile. Leaves the socket blocking.
bool Connect(Handle h, uint16_t port, uint32_t addressBE);
// What became of one call of Accept.
enum class Accepted {
  Connection,   // a new connection's handle
  NonePending,  // nothing waits now: the next FD_ACCEPT tells of more
  Refused,      // no descriptor was left: that pending connection was closed at once, the peer sees it end
  Failed,       // that pending connection failed before it was taken; others may wait behind it
  Starved,      // no descriptor was left, nor a spare: FD_ACCEPT waits until a handle of this layer closes
};
// Never leaves a connection pending that it could not take, so a lack of descriptors does not bring
// the FD_ACCEPT of the same connection again (the layer keeps one spare descriptor for that). NoHandle
// unless the outcome is Accepted::Connection.
Handle Accept(Handle listener, uint32_t& peerAddressBE, Accepted& outcome);
// Bytes taken (> 0), or -1: wouldBlock tells whether it was only back-pressure. Never raises a signal.
int Send(Handle h, const void* bytes, int count, bool& wouldBlock);
int Recv(Handle h, void* bytes, int count);  // > 0 bytes; 0 or -1 ends the read
int Available(Handle h);                     // bytes readable now; -1 when the query failed
void CloseSocket(Handle h);
void AsyncSelect(Handle h, int mask);  // mask 0 cancels; makes the socket non-blocking

constexpr uint32_t NoAddress = 0xFFFFFFFFu;
uint32_t InetAddr(const std::string& dotted);  // network order; NoAddress when not dotted IPv4
}  // namespace sockets
