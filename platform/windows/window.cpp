/*
 * Gives a window the program's icons, closes the main window and reports the primary screen's
 * size.
 */
#include <windows.h>

#include "platform/ui.h"
#include "platform/windows/control.h"

namespace {

HICON ProgramIcon(int sizeMetricX, int sizeMetricY) {
  // LR_SHARED leaves the icon to the system, so nothing here destroys it.
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"ICON0", IMAGE_ICON, GetSystemMetrics(sizeMetricX),
                                       GetSystemMetrics(sizeMetricY), LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

void ui::SetIcon(Control* window) {
  if (!window || !window->Window) return;
  if (HICON big = ProgramIcon(SM_CXICON, SM_CYICON))
    SendMessageW(window->Window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (HICON smallIcon = ProgramIcon(SM_CXSMICON, SM_CYSMICON))
    SendMessageW(window->Window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
}

void ui::Close(Control* window) {
  // Takes the same path as the title bar's close button, and returns only once the window has
  // handled the message.
  if (window && window->Window && window->Kind == Kind::MainWindow)
    SendMessageW(window->Window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void ui::ScreenSize(int& width, int& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
}
