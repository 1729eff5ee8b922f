#include <windows.h>

#include "platform/windows/control.h"
#include "platform/windows/fault.h"

namespace {

// The character that TranslateMessage makes of a key we have already handled in full.
struct EatenChar {
  HWND Window = nullptr;
  WPARAM Char = 0;
} eaten;

LRESULT Native(ui::Control* control, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // NativeProc is null once the window is detached, and a late message then gets the system's
  // default handling.
  if (!control->NativeProc) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(control->NativeProc, window, message, wParam, lParam);
}

// Group boxes hear the key first, innermost first; then the control itself. False when the control
// was destroyed meanwhile.
bool ReportKey(ui::Control* control, int vk) {
  // Collected before any handler runs, walking outwards from the parent, which gives the innermost
  // first.
  std::vector<ui::Control*> groups;
  for (ui::Control* a = control->Parent; a; a = a->Parent)
    if (a->Kind == ui::Kind::GroupBox) groups.push_back(a);
  const Lifetime::Guard alive(control->Life);
  for (ui::Control* group : groups) {
    if (group->Events) group->Events->KeyDown(vk);
    // Destroying a group box destroys what is inside it, so while the control lives the boxes
    // still to be called live too.
    if (!alive.Alive()) return false;
  }
  if (control->Events) control->Events->KeyDown(vk);
  return alive.Alive();
}

// True when the key is used up here.
bool HandleKeyDown(ui::Control* control, WPARAM vk) {
  eaten = {};
  if (!ReportKey(control, int(vk))) return true;
  ui::Control* top = win::TopLevelOf(control);
  const unsigned mods = ui::ModifierState();
  if (vk == ui::VkTab && top->KeyboardNavigation && !(mods & (ui::ModCtrl | ui::ModAlt))) {
    HWND window = control->Window;
    if (ui::Control* next = win::NextInTabOrder(top, control, mods & ui::ModShift)) SetFocus(next->Window);
    eaten = {window, L'\t'};  // the focus change may have destroyed the control
    return true;
  }
  if (vk == ui::VkReturn && control->Kind == ui::Kind::Edit) {
    eaten = {control->Window, L'\r'};  // no beep, no default button
    return true;
  }
  return false;
}

// Notifications arrive at the parent, and lParam names the child they are about; a window that is
// not a control is ignored.
void HandleCommand(WPARAM wParam, LPARAM lParam) {
  ui::Control* child = win::ControlOf(reinterpret_cast<HWND>(lParam));
  if (!child) return;
  switch (HIWORD(wParam)) {
    case BN_CLICKED:
      // BS_RADIOBUTTON does not check itself. The clicked button is set and its radio siblings are
      // cleared before Click, so the handler already sees the new state.
      if (child->Kind == ui::Kind::RadioButton)
        for (ui::Control* sibling : child->Parent->Children)
          if (sibling->Kind == ui::Kind::RadioButton)
            SendMessageW(sibling->Window, BM_SETCHECK, sibling == child ? BST_CHECKED : BST_UNCHECKED, 0);
      if (child->Events && (child->Kind == ui::Kind::Button || child->Kind == ui::Kind::RadioButton ||
                            child->Kind == ui::Kind::CheckBox))
        child->Events->Click();
      break;
    case EN_CHANGE:
      // Changes made by our own calls are not reported as the user's.
      if (child->Events && !child->SettingText && (child->Kind == ui::Kind::Edit || child->Kind == ui::Kind::Memo))
        child->Events->TextChanged();
      break;
  }
}

LRESULT ChildColor(HDC dc, LPARAM lParam) {
  ui::Control* child = win::ControlOf(reinterpret_cast<HWND>(lParam));
  // Zero tells the caller that the child is no control of ours and the native procedure should
  // choose the brush.
  if (!child) return 0;
  SetTextColor(dc, child->TextColor);
  SetBkColor(dc, child->Background);
  return reinterpret_cast<LRESULT>(child->BackgroundBrush);
}

// False when a hook destroyed the control meanwhile.
bool QuerySizeLimits(ui::Control* control, MINMAXINFO* info) {
  ui::Hook::Limits limits;
  limits.MinWidth = info->ptMinTrackSize.x;
  limits.MinHeight = info->ptMinTrackSize.y;
  limits.MaxLeft = info->ptMaxPosition.x;
  limits.MaxTop = info->ptMaxPosition.y;
  const Lifetime::Guard alive(control->Life);
  std::vector<ui::Hook*> hooks = control->Hooks;
  for (ui::Hook* hook : hooks) {
    hook->LimitSize(control, limits);
    if (!alive.Alive()) return false;
  }
  info->ptMinTrackSize = {limits.MinWidth, limits.MinHeight};
  info->ptMaxPosition = {limits.MaxLeft, limits.MaxTop};
  return true;
}

void HandleClose(ui::Control* control) {
  const Lifetime::Guard alive(control->Life);
  // A refusal leaves the window open; without Events there is nobody to refuse.
  if (control->Events && !control->Events->CloseQuery()) return;
  if (!alive.Alive()) return;
  // Closing only hides the window and reports it. WM_CLOSE is not passed on, as its default
  // handling would destroy the window.
  ShowWindow(control->Window, SW_HIDE);
  win::MainWindowClosed(control);
}

LRESULT Handle(ui::Control* control, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == win::FlushAppendsMessage) {
    win::FlushAppends(control);
    return 0;
  }
  if (control->Kind == ui::Kind::RichEdit) {
    LRESULT answer = 0;
    if (win::AnswerLogMessage(control, message, wParam, lParam, answer)) return answer;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) win::BeforeLogInput(control);
  } else if (win::SeesPendingAppends(message)) {
    win::FlushAppends(control);
  }
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (HandleKeyDown(control, wParam)) return 0;
      if (control->Kind == ui::Kind::RichEdit && win::CopiesLog(wParam)) {
        win::CopyLogSelection(control);
        return 0;
      }
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (eaten.Window == window && eaten.Char == wParam) {
        eaten = {};
        return 0;
      }
      break;
    case WM_COMMAND:
      if (lParam) {
        const Lifetime::Guard alive(control->Life);
        HandleCommand(wParam, lParam);
        if (!alive.Alive()) return 0;  // the child's owner destroyed this control too
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (LRESULT brush = ChildColor(reinterpret_cast<HDC>(wParam), lParam)) return brush;
      break;
    case WM_SIZE:
      if (control->Kind == ui::Kind::Memo && control->TopInset > 0) {
        LRESULT result = Native(control, window, message, wParam, lParam);
        win::ApplyTopInset(control);
        return result;
      }
      break;
    case WM_WINDOWPOSCHANGED: {
      const Lifetime::Guard alive(control->Life);
      LRESULT result = Native(control, window, message, wParam, lParam);
      if (!alive.Alive()) return result;
      if (control->Kind == ui::Kind::RichEdit) win::LogResized(control);
      win::NotifyResized(control);
      return result;
    }
    case WM_GETMINMAXINFO:
      if (!QuerySizeLimits(control, reinterpret_cast<MINMAXINFO*>(lParam))) return 0;
      break;
    case WM_CLOSE:
      if (control->Kind == ui::Kind::MainWindow) {
        HandleClose(control);
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      const Lifetime::Guard alive(control->Life);
      LRESULT result = Native(control, window, message, wParam, lParam);
      if (alive.Alive() && control->Events) control->Events->DoubleClick();
      return result;
    }
    case WM_NCDESTROY: {
      LRESULT result = Native(control, window, message, wParam, lParam);
      win::DetachWindow(control);
      return result;
    }
  }
  return Native(control, window, message, wParam, lParam);
}

}  // namespace

bool win::SeesPendingAppends(UINT message) {
  // Painting, pointer tracking and moving show what is there; a flood waits for none of them.
  switch (message) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_TIMER:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_MOVE:
    case WM_SIZE:
    case WM_NCCALCSIZE:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_DESTROY:
    case WM_NCDESTROY:
      return false;
    // Anything not listed counts as a reader: an unneeded handover costs a little time, a missed
    // one would show outdated text.
    default:
      return true;
  }
}

LRESULT CALLBACK win::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<ui::Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Null before attachment and after detachment, when no control stands behind the window.
  if (!control) return DefWindowProcW(window, message, wParam, lParam);
  return Guarded([&] { return Handle(control, window, message, wParam, lParam); });
}

unsigned ui::ModifierState() {
  unsigned held = 0;
  // A negative value means the key is down, as of the message being handled and not of this
  // instant.
  if (GetKeyState(VkShift) < 0) held |= ModShift;
  if (GetKeyState(VkControl) < 0) held |= ModCtrl;
  if (GetKeyState(VkAlt) < 0) held |= ModAlt;
  return held;
}
