#include <windows.h>

#include "platform/ui.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"

namespace {

std::wstring LineAt(HWND memo, int line) {
  LRESULT start = SendMessageW(memo, EM_LINEINDEX, WPARAM(line), 0);
  if (start < 0) return {};
  LRESULT length = SendMessageW(memo, EM_LINELENGTH, WPARAM(start), 0);
  // EM_GETLINE takes the buffer size in the buffer's first character.
  std::wstring text(size_t(length) + 1, L'\0');
  text[0] = WCHAR(length + 1);
  text.resize(size_t(SendMessageW(memo, EM_GETLINE, WPARAM(line), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

}  // namespace

std::vector<std::string> ui::DisplayLines(Control* memo) {
  if (!memo || !memo->Window) return {std::string()};
  int count = int(SendMessageW(memo->Window, EM_GETLINECOUNT, 0, 0));
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(win::Cp1251FromWide(LineAt(memo->Window, i)));
  if (lines.empty()) lines.emplace_back();
  return lines;
}

bool ui::LastLineEmpty(Control* memo) {
  if (!memo || !memo->Window) return true;
  const std::wstring& pending = memo->PendingAppend;
  if (!pending.empty()) return pending.size() >= 2 && pending.compare(pending.size() - 2, 2, L"\r\n") == 0;
  if (GetWindowTextLengthW(memo->Window) == 0) return true;
  LRESULT last = SendMessageW(memo->Window, EM_GETLINECOUNT, 0, 0) - 1;
  LRESULT start = SendMessageW(memo->Window, EM_LINEINDEX, WPARAM(last), 0);
  return start >= 0 && SendMessageW(memo->Window, EM_LINELENGTH, WPARAM(start), 0) == 0;
}

void ui::AppendText(Control* memo, const std::string& cp1251) {
  if (!memo || !memo->Window || cp1251.empty()) return;
  // Handed over at the latest when the message loop runs again, so the screen follows.
  if (memo->PendingAppend.empty()) PostMessageW(memo->Window, win::FlushAppendsMessage, 0, 0);
  memo->PendingAppend += win::WideFrom1251(cp1251);
}

void win::FlushAppends(ui::Control* memo) {
  if (memo->PendingAppend.empty() || !memo->Window) return;
  std::wstring text;
  text.swap(memo->PendingAppend);
  int end = GetWindowTextLengthW(memo->Window);
  SendMessageW(memo->Window, EM_SETSEL, WPARAM(end), LPARAM(end));
  memo->SettingText = true;
  SendMessageW(memo->Window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  memo->SettingText = false;
}
