#pragma once
// The hidden "Socket" window that WinSock posts its notifications into (WSAAsyncSelect), and the fences
// that keep a notification still queued for a closed handle from reaching the next socket that gets
// the same handle value.
#include "platform/sockets.h"

namespace win {

void StartNotifier(sockets::Dispatch dispatch);
void StopNotifier();  // every registration goes, and what is still queued with it
bool NotifierRunning();

// Registers the handle's events with the window; the mask is not 0.
void Select(sockets::Handle h, int mask);
bool Selected(sockets::Handle h);
// Cancels the notifications of a registered handle and fences off those already queued.
void Unselect(sockets::Handle h);
// Stops the registration a new socket inherited from its listener, and drops whatever stands in the
// queue for its handle value now: none of it is this socket's.
void DisownInherited(sockets::Handle h);
// Posts an event for a registered handle as WinSock would.
void Post(sockets::Handle h, int event);

}  // namespace win
