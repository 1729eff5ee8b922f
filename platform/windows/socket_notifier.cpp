#include "platform/windows/socket_notifier.h"

#include <winsock.h>

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

using sockets::Handle;

constexpr UINT NotifyMessage = WM_USER;
// Posted behind the notifications that may still be queued for a handle that was just closed.
constexpr UINT FenceMessage = WM_USER + 1;
// Asks for the socket layer's turn: posted once until it comes, so a burst of requests costs one message.
constexpr UINT TurnMessage = WM_USER + 2;

HWND window = nullptr;
sockets::Dispatch dispatch = nullptr;
std::unordered_set<Handle> selected;  // handles registered with WSAAsyncSelect
// Closed handles whose queued notifications are dropped until their fences come through.
std::unordered_map<Handle, int> fenced;
sockets::Turn turn = nullptr;  // asked for and not yet run
bool turnPosted = false;

LRESULT CALLBACK NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Handle h = Handle(wParam);
  if (message == NotifyMessage) {
    if (dispatch && fenced.find(h) == fenced.end()) dispatch(h, WSAGETSELECTEVENT(lParam));
    return 0;
  }
  if (message == TurnMessage) {
    turnPosted = false;
    if (sockets::Turn t = std::exchange(turn, nullptr)) t();
    return 0;
  }
  if (message == FenceMessage) {
    auto it = fenced.find(h);
    if (it != fenced.end() && --it->second == 0) fenced.erase(it);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Should the queue refuse the fence, late notifications stay possible, but the handle is never
// silenced for good.
void Fence(Handle h) {
  if (PostMessageA(window, FenceMessage, WPARAM(h), 0)) ++fenced[h];
}

}  // namespace

void win::StartNotifier(sockets::Dispatch d) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = NotifyProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "Socket";
  RegisterClassA(&windowClass);  // fails harmlessly when an earlier start left it registered
  window =
      CreateWindowExA(WS_EX_TOOLWINDOW, "Socket", nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  dispatch = d;
}

void win::StopNotifier() {
  for (Handle h : selected) WSAAsyncSelect(SOCKET(h), window, 0, 0);
  selected.clear();
  MSG msg;
  while (PeekMessageA(&msg, window, NotifyMessage, TurnMessage, PM_REMOVE)) {
  }
  fenced.clear();
  turn = nullptr;
  turnPosted = false;
  DestroyWindow(window);
  window = nullptr;
  dispatch = nullptr;
}

bool win::NotifierRunning() { return window != nullptr; }

void win::Select(Handle h, int mask) {
  WSAAsyncSelect(SOCKET(h), window, NotifyMessage, mask);
  selected.insert(h);
}

bool win::Selected(Handle h) { return selected.count(h) != 0; }

void win::Unselect(Handle h) {
  if (selected.erase(h) == 0) return;
  WSAAsyncSelect(SOCKET(h), window, 0, 0);
  Fence(h);
}

void win::DisownInherited(Handle h) {
  WSAAsyncSelect(SOCKET(h), window, 0, 0);
  Fence(h);
}

void sockets::RequestTurn(Turn t) {
  turn = t;
  if (!turnPosted && window) turnPosted = PostMessageA(window, TurnMessage, 0, 0) != 0;
}

void win::Post(Handle h, int event) { PostMessageA(window, NotifyMessage, WPARAM(h), WSAMAKESELECTREPLY(event, 0)); }
