#pragma once
// The native window behind every ui::Control, and what the Win32 files share about it.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/lifetime.h"
#include "platform/ui.h"

namespace win {
class RichLog;
}  // namespace win

struct ui::Control {
  HWND Window = nullptr;
  WNDPROC NativeProc = nullptr;  // the window's own procedure, called after ours
  ui::Kind Kind = ui::Kind::Panel;
  ui::Events* Events = nullptr;  // null once destroyed
  Control* Parent = nullptr;
  std::vector<Control*> Children;  // in creation order
  std::vector<ui::Hook*> Hooks;
  unsigned Serial = 0;  // creation number, breaks ties of equal tab orders
  int TabOrder = 0;
  bool KeyboardNavigation = false;  // main window: Tab / Shift+Tab move the focus
  bool SettingText = false;         // a change notification now comes from our own call
  bool ShownOnce = false;
  bool Destroyed = false;  // ui::Destroy is under way
  Lifetime Life;           // tells a call that ran element code whether the control outlived it
  SIZE LastSize{0, 0};
  SIZE LastClientSize{0, 0};
  COLORREF Background = 0;
  HBRUSH BackgroundBrush = nullptr;  // system brush, never deleted
  COLORREF TextColor = 0;
  int TopInset = 0;                   // memo: blank pixels from its top edge above the text
  HFONT Font = nullptr;               // owned
  std::unique_ptr<win::RichLog> Log;  // rich edit: the received-data log
  // Memo: appended text not yet handed to the control. Every message to the memo hands it over
  // first, so nobody sees the difference; a thousand appends in a row cost one update.
  std::wstring PendingAppend;
  // Memo: its text was set anew, and PendingAppend is then all of it. Handed over as the change from
  // what is shown, so a list set whole again for every new line lays out just that line.
  bool PendingReplace = false;
  bool AppendedAfterReplace = false;  // the caret then ends at the end, as after an append
};

namespace win {

ui::Control* TopLevelOf(ui::Control* control);

std::wstring WindowText(HWND window);
bool IsTextEntry(ui::Kind kind);  // edit, memo, rich edit
bool TakesInput(HWND window);     // it and every window around it are enabled

// The control whose native window this is, or null.
ui::Control* ControlOf(HWND window);
// The control of this window or of its nearest ancestor that is one.
ui::Control* ControlAround(HWND window);
// Makes the native window of a control; used at creation and when a style change needs a new window.
HWND CreateNativeWindow(ui::Control* control, DWORD style, DWORD exStyle);
void AttachWindow(ui::Control* control, HWND window);
// Puts a new native window in the place of the control's old one: same parent, bounds, z-order,
// font and focus. Null, with the old window kept, when none could be made.
HWND ReplaceNativeWindow(ui::Control* control, DWORD style, DWORD exStyle);
void DetachWindow(ui::Control* control);

// Calls the Resized hooks when the size has really changed since the last call.
void NotifyResized(ui::Control* control);

// The next (or previous) enabled, visible control in tab order after `from` inside `window`.
ui::Control* NextInTabOrder(ui::Control* window, ui::Control* from, bool backwards);

// Memo: its text starts TopInset below its top edge; the control resets that at every resize.
void ApplyTopInset(ui::Control* memo);

constexpr UINT FlushAppendsMessage = WM_APP + 1;  // posted after the first pending append
void FlushAppends(ui::Control* memo);
// Sets a memo's text as a pending change, handed over with the appends that follow it.
void ReplaceMemoText(ui::Control* memo, const std::string& cp1251);
// Whether a message may read or change what a control shows, so pending appends go in first.
bool SeesPendingAppends(UINT message);
// The log's work at the turns of the loop: false when there is none.
bool RunLogTurn();
void ForgetLogWork(ui::Control* rich);  // the log is going away
// Everything shown, and the long lines cut at the width now: for what reads the control as it shows.
void CompleteLog(ui::Control* rich);
// Before the log handles a key: at most one slice of the waiting text, so the key never waits for more.
void BeforeLogInput(ui::Control* rich);
// What the log answers itself: its text as it came (CR LF line ends), and a copy of its selection.
bool AnswerLogMessage(ui::Control* rich, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
bool CopiesLog(WPARAM vk);  // the key, with the modifiers held now, copies the selection
// The selected text as it came onto the clipboard; a copy that cannot be had is refused with a beep.
void CopyLogSelection(ui::Control* rich);
std::vector<std::string> LogDisplayLines(ui::Control* rich);
// Whether the control's character at `position` is a cut of the log's, not a line end of the text.
bool IsLogCut(const ui::Control* rich, LONG position);
// The log's width may have changed: its long lines are cut again where its display lines now begin.
void LogResized(ui::Control* rich);

// A label takes the size of its caption in its font; other controls keep theirs.
void FitToCaption(ui::Control* control);

void RegisterWindowClasses();
extern const wchar_t* const MainWindowClass;
extern const wchar_t* const PanelClass;
extern const wchar_t* const GroupBoxClass;

// Stands in front of every control's own procedure; the control rides in the window's user data.
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The main window: the first main window made while none exists; its closing ends the message loop.
void MainWindowCreated(ui::Control* window);
void MainWindowDestroyed(ui::Control* window);
void MainWindowClosed(ui::Control* window);

}  // namespace win
