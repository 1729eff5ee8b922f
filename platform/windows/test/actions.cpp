#include <windows.h>

#include <algorithm>

#include "platform/ui_test.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"

namespace {

constexpr BYTE KeyDownBit = 0x80;  // of a key's state in the thread's keyboard state

// The window a click at the control's centre reaches, as the system routes it: hidden and disabled
// windows are passed over, the click going to the window under them.
HWND MouseTarget(ui::Control* control, POINT& clientPoint) {
  if (!control || !control->Window || !IsWindowVisible(control->Window)) return nullptr;
  RECT r;
  GetWindowRect(control->Window, &r);
  POINT screen{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  HWND target = GetAncestor(control->Window, GA_ROOT);
  if (!IsWindowEnabled(target)) return nullptr;
  for (;;) {
    POINT p = screen;
    ScreenToClient(target, &p);
    HWND child = ChildWindowFromPointEx(target, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!child || child == target || !IsWindowEnabled(child)) break;
    target = child;
  }
  clientPoint = screen;
  ScreenToClient(target, &clientPoint);
  return target;
}

void PostAndHandle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessageW(window, message, wParam, lParam);
  ui::ProcessPendingEvents();
}

void MouseSequence(ui::Control* control, std::initializer_list<UINT> messages) {
  POINT p;
  HWND target = MouseTarget(control, p);
  if (!target) return;
  LPARAM at = MAKELPARAM(p.x, p.y);
  for (UINT message : messages) {
    WPARAM buttons = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
    PostAndHandle(target, message, buttons, at);
  }
}

bool IsExtendedKey(int vk) {
  switch (vk) {
    case ui::VkLeft:
    case ui::VkRight:
    case ui::VkUp:
    case ui::VkDown:
    case ui::VkHome:
    case ui::VkEnd:
    case ui::VkPageUp:
    case ui::VkPageDown:
    case ui::VkInsert:
    case ui::VkDelete:
    case ui::VkDivide:
    case ui::VkNumLock:
      return true;
    default:
      return false;
  }
}

LPARAM KeyData(int vk, bool alt, bool up) {
  LPARAM data = 1 | LPARAM(MapVirtualKeyW(UINT(vk), MAPVK_VK_TO_VSC) & 0xFF) << 16;
  if (IsExtendedKey(vk)) data |= LPARAM(1) << 24;
  if (alt) data |= LPARAM(1) << 29;
  if (up) data |= LPARAM(3) << 30;
  return data;
}

// The keyboard goes to the focus, or to the active window when nothing has the focus.
HWND KeyboardTarget() {
  HWND focus = GetFocus();
  return focus ? focus : GetActiveWindow();
}

// The modifier keys held for one key press: the thread's key state, as GetKeyState reads it.
class HeldModifiers {
 public:
  explicit HeldModifiers(unsigned mods) {
    GetKeyboardState(saved_);
    BYTE held[256];
    CopyMemory(held, saved_, sizeof held);
    auto hold = [&](bool down, std::initializer_list<int> keys) {
      for (int vk : keys) held[vk] = down ? BYTE(held[vk] | KeyDownBit) : BYTE(held[vk] & ~KeyDownBit);
    };
    hold(mods & ui::ModShift, {ui::VkShift, ui::VkLeftShift});
    hold(mods & ui::ModCtrl, {ui::VkControl, ui::VkLeftControl});
    hold(mods & ui::ModAlt, {ui::VkAlt, ui::VkLeftAlt});
    SetKeyboardState(held);
  }
  ~HeldModifiers() { SetKeyboardState(saved_); }
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;

 private:
  BYTE saved_[256];
};

bool Down(int vk) { return GetKeyState(vk) < 0; }

void SetKeyDown(int vk, bool down) {
  BYTE state[256];
  GetKeyboardState(state);
  state[vk] = down ? BYTE(state[vk] | KeyDownBit) : BYTE(state[vk] & ~KeyDownBit);
  SetKeyboardState(state);
}

// Hands a key's down or up to the window procedure as the message loop does, without the
// character translation: which characters a key types is decided by the caller.
void KeyMessage(HWND target, int vk, bool down) {
  SetKeyDown(vk, down);
  if (!target) return;
  bool alt = Down(ui::VkAlt);
  bool system = alt && !Down(ui::VkControl);  // Alt makes system keys, except together with Ctrl
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  SendMessageW(target, message, WPARAM(vk), KeyData(vk, alt, !down));
  ui::ProcessPendingEvents();
}

void Character(HWND target, wchar_t c) {
  if (target) PostAndHandle(target, Down(ui::VkAlt) && !Down(ui::VkControl) ? WM_SYSCHAR : WM_CHAR, WPARAM(c), 1);
}

// The control character a key makes with the keys now held (Enter, Tab, Backspace, Escape,
// Ctrl with a letter), or 0 when it makes a printable character or none.
wchar_t ControlCharacterOf(int vk) {
  BYTE state[256];
  GetKeyboardState(state);
  wchar_t made[4];
  int n = ToUnicode(UINT(vk), MapVirtualKeyW(UINT(vk), MAPVK_VK_TO_VSC), state, made, 4, 0);
  return n == 1 && (made[0] < 0x20 || made[0] == 0x7F) ? made[0] : 0;
}

// Down, the character it types if any, up. The character goes where the key went down, as
// TranslateMessage sends it, even when the key moved the focus.
void KeyStroke(int vk, wchar_t typed) {
  HWND target = KeyboardTarget();
  KeyMessage(target, vk, true);
  if (typed) Character(target, typed);
  KeyMessage(KeyboardTarget(), vk, false);
}

}  // namespace

void ui_test::Click(ui::Control* control) { MouseSequence(control, {WM_LBUTTONDOWN, WM_LBUTTONUP}); }

void ui_test::DoubleClick(ui::Control* control) {
  MouseSequence(control, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
}

void ui_test::PressKey(ui::Control* control, int vk, unsigned mods) {
  if (vk <= 0 || vk > ui::VkLast) return;
  Focus(control);
  // The modifiers are held, not pressed; a key types no printable character (that is TypeText's).
  HeldModifiers held(mods);
  SetKeyDown(vk, true);
  wchar_t typed = ControlCharacterOf(vk);
  SetKeyDown(vk, false);
  KeyStroke(vk, typed);
}

void ui_test::TypeText(ui::Control* control, const std::string& utf8) {
  Focus(control);
  std::wstring text = win::WideFromUtf8(utf8);
  HeldModifiers none(0);
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      // A line break is one press of Enter, however it is written.
      if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      KeyStroke(ui::VkReturn, L'\r');
      continue;
    }
    // A character on a key of the keyboard comes with that key; others come alone, as from an
    // input method.
    SHORT key = VkKeyScanW(c);
    if (key == -1)
      Character(KeyboardTarget(), c);
    else
      KeyStroke(LOBYTE(key), c);
  }
}

void ui_test::TypeTextLater(ui::Control* control, const std::string& ascii) {
  if (!control || !control->Window) return;
  // Down and up, as the keyboard's come; the loop's translation makes the character of each.
  for (char c : ascii) {
    const SHORT key = VkKeyScanW(wchar_t(c));
    if (key == -1) continue;
    const int vk = LOBYTE(key);
    PostMessageW(control->Window, WM_KEYDOWN, WPARAM(vk), KeyData(vk, false, false));
    PostMessageW(control->Window, WM_KEYUP, WPARAM(vk), KeyData(vk, false, true));
  }
}

void ui_test::PasteText(ui::Control* control, const std::string& utf8) {
  if (!control || !control->Window) return;
  std::wstring text = win::WideFromUtf8(utf8);
  if (!OpenClipboard(control->Window)) return;
  EmptyClipboard();
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    CopyMemory(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
  Focus(control);
  if (GetFocus() == control->Window) SendMessageW(control->Window, WM_PASTE, 0, 0);
  ui::ProcessPendingEvents();
}

void ui_test::Resize(ui::Control* window, int width, int height) {
  if (!window || !window->Window) return;
  HWND w = window->Window;
  RECT r;
  GetWindowRect(w, &r);
  SendMessageW(w, WM_ENTERSIZEMOVE, 0, 0);
  // The sizing loop asks for the limits with the system's values filled in.
  MINMAXINFO limits{};
  limits.ptMaxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  limits.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SendMessageW(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  width = std::min<int>(std::max<int>(width, limits.ptMinTrackSize.x), limits.ptMaxTrackSize.x);
  height = std::min<int>(std::max<int>(height, limits.ptMinTrackSize.y), limits.ptMaxTrackSize.y);
  RECT sizing{r.left, r.top, r.left + width, r.top + height};
  SendMessageW(w, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&sizing));
  SetWindowPos(w, nullptr, sizing.left, sizing.top, sizing.right - sizing.left, sizing.bottom - sizing.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(w, WM_EXITSIZEMOVE, 0, 0);
  ui::ProcessPendingEvents();
}

ui::Control* ui_test::Focused() { return win::ControlAround(GetFocus()); }

void ui_test::Focus(ui::Control* control) {
  // A user cannot put the focus into what is not on screen or does not take input.
  if (control && control->Window && IsWindowVisible(control->Window) && win::TakesInput(control->Window))
    SetFocus(control->Window);
  ui::ProcessPendingEvents();
}
