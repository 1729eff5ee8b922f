/*
 * Answers the next message box on the calling thread: a hook waits for its dialog to finish
 * initialising, passes caption and text to the stored callback, then presses the default button.
 * Each registration serves one box.
 */
#include <windows.h>

#include "platform/ui_test.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"
#include "platform/windows/test/message_text.h"

namespace {

std::function<void(const std::string&, const std::string&)> pendingAnswer;
HHOOK watch = nullptr;

bool IsMessageBox(HWND window) {
  wchar_t name[16];
  return GetClassNameW(window, name, 16) && lstrcmpW(name, L"#32770") == 0;
}

void PressDefaultButton(HWND box) {
  LRESULT defId = SendMessageW(box, DM_GETDEFID, 0, 0);
  // A box that names no default button gets IDOK.
  int id = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
  // Posted, so the press is handled after initialisation has returned.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

// The box has its caption and text once its dialog initialisation has returned.
LRESULT CALLBACK WatchForBox(int code, WPARAM wParam, LPARAM lParam) {
  LRESULT next = CallNextHookEx(watch, code, wParam, lParam);
  auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code != HC_ACTION || call->message != WM_INITDIALOG || !IsMessageBox(call->hwnd) || !pendingAnswer) return next;
  // Hook and answer are cleared before the call, so the callback can register an answer for a
  // further box.
  UnhookWindowsHookEx(watch);
  watch = nullptr;
  auto answer = std::move(pendingAnswer);
  pendingAnswer = nullptr;
  answer(win::Utf8FromWide(win::WindowText(call->hwnd)), win::Utf8FromWide(win::MessageBoxText(call->hwnd)));
  PressDefaultButton(call->hwnd);
  return next;
}

}  // namespace

void ui_test::AnswerNextMessageBox(std::function<void(const std::string&, const std::string&)> answer) {
  pendingAnswer = std::move(answer);
  if (!watch) watch = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchForBox, nullptr, GetCurrentThreadId());
}
