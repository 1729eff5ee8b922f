/*
 * Reads back the message that a message box shows. A search through the box's child windows stops
 * at the first static control that has text and is not an icon, and that control's text is then
 * rewritten so its line breaks match what the system draws. A box without such a control gives an
 * empty string.
 */
#include "platform/windows/test/message_text.h"

#include "platform/windows/control.h"

namespace {

BOOL CALLBACK FindMessageText(HWND child, LPARAM found) {
  wchar_t name[16];
  if (!GetClassNameW(child, name, 16) || lstrcmpiW(name, L"Static") != 0) return TRUE;
  // The icon is a static control too, so only the type bits of its style tell it from the message.
  if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return TRUE;
  if (GetWindowTextLengthW(child) == 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

// The line breaks the control makes of each run of CR and LF, counted in the lines the system draws
// for that run between two letters, with the control's font.
std::wstring WithShownLineBreaks(HWND control, const std::wstring& text) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  std::wstring shown;
  for (size_t i = 0; i < text.size();) {
    if (!IsLineEnd(text[i])) {
      shown += text[i++];
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsLineEnd(text[end])) ++end;
    const std::wstring probe = L"x" + text.substr(i, end - i) + L"x";
    RECT r{0, 0, 30000, 0};
    DrawTextW(dc, probe.c_str(), int(probe.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    // Adding half a line height rounds to the nearest count: at height 16, a rectangle 48 high
    // gives (48 + 8) / 16 = 3 lines, hence two breaks.
    const int lines = metrics.tmHeight > 0 ? (r.bottom - r.top + metrics.tmHeight / 2) / metrics.tmHeight : 1;
    shown.append(size_t(lines > 1 ? lines - 1 : 0), L'\n');
    i = end;
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return shown;
}

}  // namespace

std::wstring win::MessageBoxText(HWND box) {
  HWND message = nullptr;
  EnumChildWindows(box, FindMessageText, reinterpret_cast<LPARAM>(&message));
  return message ? WithShownLineBreaks(message, WindowText(message)) : std::wstring();
}
