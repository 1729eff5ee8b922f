#pragma once
// Plain loopback sockets for tests, written straight on the operating system's API, so that what a
// test checks on the wire never passes through the socket layer under test. Every socket is
// non-blocking; every wait runs the GUI loop (ui_test::WaitFor), so the code under test keeps
// handling its notifications meanwhile. Compiled into tests only.
#include <cstdint>
#include <string>

namespace test_peer {

using Socket = uintptr_t;
constexpr Socket None = ~Socket(0);

// On 127.0.0.1; port 0: any free port. `backlog`: how many connections may wait to be accepted (at
// least one). None on failure.
Socket Listen(uint16_t port = 0, int backlog = 128);
uint16_t LocalPort(Socket s);
// A port that nobody holds at the moment on any local address, so a listener bound to every local
// address gets it (a port free on 127.0.0.1 may be a peer's own port on 127.0.0.2). It lies below the
// range the system hands out to outgoing connections, so no peer of any process takes it meanwhile.
uint16_t FreePort();
bool PortFree(uint16_t port);                           // nothing holds it on any local address now
Socket Accept(Socket listener, int timeoutMs = 10000);  // None when no connection came in time
// A connection that waits to be accepted now, without waiting or running the loop; None when none waits.
Socket AcceptWaiting(Socket listener);
// From `from` (any 127.x.y.z, so that clients can be told apart by address) to 127.0.0.1:port.
// None when refused or not done in time.
Socket Connect(uint16_t port, const std::string& from = "127.0.0.1", int timeoutMs = 10000);
// The same without waiting or running the loop: on loopback the handshake is done by the system.
Socket StartConnect(uint16_t port, const std::string& from = "127.0.0.1");
// Whether the handshake of a socket from StartConnect has succeeded; neither waits nor runs the loop.
bool ConnectDone(Socket s);
// All the bytes, waiting while the other side does not read; false when the connection failed.
bool Send(Socket s, const std::string& bytes, int timeoutMs = 10000);
// What has arrived so far, without waiting. `closed` tells whether the other side closed or reset.
std::string Receive(Socket s, bool* closed = nullptr);
// Waits until `count` bytes have arrived (fewer when the connection ended or time ran out).
std::string ReceiveExactly(Socket s, size_t count, int timeoutMs = 10000);
// Waits until the other side has closed or reset, dropping what arrives; false when it did not.
bool WaitClosed(Socket s, int timeoutMs = 10000);
void SetBuffers(Socket s, int bytes);  // receive and send buffer sizes
void Close(Socket s);
void Reset(Socket s);  // closes with SO_LINGER 0: the other side sees a reset

// For the socket layer's own tests, about a handle of the layer (not a peer socket):
// Waits, without running the GUI loop, until a notification for `handle` is pending.
bool WaitNotificationPending(uintptr_t handle, int timeoutMs = 10000);
// Whether the layer's notification window exists (on Windows: and WinSock is started; so call it
// while no peer socket is open).
bool NotifierRunning();
#ifndef _WIN32
// Socket handles are never 0 on Windows, and a Windows process has no descriptor limit to lower.

// Makes handle 0 the next socket handle: closes standard input until RestoreHandleZero.
void FreeHandleZero();
void RestoreHandleZero();

// For running out of descriptors, in a process of its own (the limit stays lowered):
// Lowers this process's descriptor limit to `headroom` above the highest descriptor open now.
bool LimitDescriptors(int headroom);
int ExhaustDescriptors();         // takes every descriptor left with placeholders; how many it took
void FreeDescriptors(int count);  // gives back that many of the placeholders
int64_t ProcessCpuMicros();       // CPU time this process has used so far, user and system
#endif

}  // namespace test_peer
