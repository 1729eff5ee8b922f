#include <windows.h>

#include "platform/ui.h"
#include "platform/windows/control.h"

namespace {

ui::Control* mainWindow = nullptr;
bool loopEnded = false;

void EndMessageLoop() {
  loopEnded = true;
  // Wakes a waiting GetMessage so the loop sees the end at once.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void Dispatch(MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

// Handles one queued message; false when none waits, or when it was the one to quit.
bool DispatchNext() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    loopEnded = true;
    return false;
  }
  Dispatch(msg);
  return true;
}

}  // namespace

void win::MainWindowCreated(ui::Control* window) {
  if (mainWindow) return;
  mainWindow = window;
  loopEnded = false;
}

void win::MainWindowDestroyed(ui::Control* window) {
  if (mainWindow == window) mainWindow = nullptr;
}

void win::MainWindowClosed(ui::Control* window) {
  if (mainWindow == window) EndMessageLoop();
}

void ui::RunMessageLoop() {
  // The logs' work runs only while nothing waits in the queue: posted messages come before input and
  // painting, so work that posted itself again would keep both waiting for as long as it lasts.
  while (!loopEnded) {
    if (DispatchNext() || loopEnded) continue;
    if (!win::RunLogTurn()) WaitMessage();
  }
}

void ui::ProcessPendingEvents() {
  while (DispatchNext()) {
  }
  win::RunLogTurn();
}
