#include "platform/windows/test/message_text.h"

#include "platform/windows/control.h"

namespace {

BOOL CALLBACK FindMessageText(HWND child, LPARAM found) {
  wchar_t name[16];
  if (!GetClassNameW(child, name, 16) || lstrcmpiW(name, L"Static") != 0) return TRUE;
  if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return TRUE;
  std::wstring own = win::WindowText(child);
  if (own.empty()) return TRUE;
  *reinterpret_cast<std::wstring*>(found) = own;
  return FALSE;
}

}  // namespace

std::wstring win::MessageBoxText(HWND box) {
  std::wstring text;
  EnumChildWindows(box, FindMessageText, reinterpret_cast<LPARAM>(&text));
  return text;
}
