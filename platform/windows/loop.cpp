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
  MSG msg;
  while (!loopEnded) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      loopEnded = true;
      break;
    }
    Dispatch(msg);
  }
}

void ui::ProcessPendingEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      loopEnded = true;
      break;
    }
    Dispatch(msg);
  }
}
