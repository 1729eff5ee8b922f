#pragma once
// Stream sockets with WinSock 1.1 notification semantics on both builds. Notifications reach one
// dispatch function on the GUI thread: FD_READ again while unread bytes remain, FD_WRITE once after a
// send would have blocked, FD_ACCEPT per pending connection, FD_CLOSE once when the peer closes or
// resets. No notification is delivered for a handle after AsyncSelect(handle, 0) or CloseSocket.
#include <cstdint>
#include <string>

namespace sockets {

using Handle = uintptr_t;
constexpr Handle NoHandle = ~Handle(0);  // never a valid handle on either build

enum Event : int { FdRead = 1, FdWrite = 2, FdAccept = 8, FdClose = 32 };
constexpr int MaskListening = FdAccept | FdClose;
constexpr int MaskConnected = FdRead | FdWrite | FdClose;

using Dispatch = void (*)(Handle handle, int event);

// Reference-counted start of the socket library (WSAStartup 1.1 / nothing); false when it failed.
bool Start();
void Stop();

// The hidden notification window and where its notifications go.
void CreateNotifier(Dispatch dispatch);
void DestroyNotifier();

Handle OpenStream();                                       // NoHandle on failure
bool Bind(Handle h, uint16_t port, uint32_t addressBE);    // addressBE 0: every local address
void Listen(Handle h, int backlog);
bool Connect(Handle h, uint16_t port, uint32_t addressBE);  // blocking
Handle Accept(Handle listener, uint32_t& peerAddressBE);    // NoHandle on failure
// Bytes taken (>= 0), or -1: wouldBlock tells whether it was only back-pressure.
int Send(Handle h, const void* bytes, int count, bool& wouldBlock);
int Recv(Handle h, void* bytes, int count);  // > 0 bytes; 0 or -1 ends the read
int Available(Handle h);                     // bytes readable now; -1 when the query failed
void CloseSocket(Handle h);
void AsyncSelect(Handle h, int mask);  // mask 0 cancels; makes the socket non-blocking

uint32_t InetAddr(const std::string& dotted);  // network order; NoAddress when not dotted IPv4
constexpr uint32_t NoAddress = 0xFFFFFFFFu;
}  // namespace sockets
