#include <windows.h>
#include <richedit.h>

#include "platform/ui.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/rich_edit_class.h"

namespace {

// The log keeps everything up to this many characters, then drops the oldest down to the floor.
constexpr size_t LogCap = size_t(8) << 20;
constexpr size_t LogFloor = size_t(4) << 20;
constexpr WCHAR Placeholder = 0x25A1;  // white square for control bytes
constexpr LONG AtEnd = 0x7FFFFFFF;      // a position past the end stands for the end

// Every line end becomes the control's paragraph mark; other control characters become visible.
std::wstring LogText(const std::wstring& text, bool& endedInCr) {
  std::wstring shown;
  shown.reserve(text.size());
  for (wchar_t c : text) {
    bool cr = c == L'\r';
    if (cr)
      shown += L'\r';
    else if (c == L'\n') {
      if (!endedInCr) shown += L'\r';
    } else if (c == L'\t' || c >= 0x20)
      shown += c;
    else
      shown += Placeholder;
    endedInCr = cr;
  }
  return shown;
}

COLORREF ColourOf(uint32_t color) {
  // A negative value names a system colour by the index in its lowest byte.
  if (int32_t(color) < 0) return GetSysColor(int(color & 0xFF));
  return COLORREF(color & 0xFFFFFF);
}

// Caret to the end, the piece's format on the empty selection there, the text in its place.
void InsertAtEnd(HWND rich, const win::LogPiece& piece) {
  win::SelectRange(rich, AtEnd, AtEnd);
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  format.dwEffects = (piece.Style & 1 ? CFE_BOLD : 0) | (piece.Style & 2 ? CFE_ITALIC : 0) |
                     (piece.Style & 4 ? CFE_UNDERLINE : 0);
  format.crTextColor = piece.Color;
  SendMessageW(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  SendMessageW(rich, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.Text.c_str()));
}

void Remember(ui::Control* rich, win::LogPiece piece) {
  rich->LogLength += piece.Text.size();
  auto& log = rich->Log;
  if (!log.empty() && log.back().Color == piece.Color && log.back().Style == piece.Style)
    log.back().Text += piece.Text;
  else
    log.push_back(std::move(piece));
}

// Forgets the oldest pieces until `keep` characters are left.
void ForgetOldest(ui::Control* rich, size_t keep) {
  auto& log = rich->Log;
  while (rich->LogLength > keep) {
    size_t excess = rich->LogLength - keep;
    std::wstring& oldest = log.front().Text;
    if (oldest.size() <= excess) {
      rich->LogLength -= oldest.size();
      log.pop_front();
    } else {
      oldest.erase(0, excess);
      rich->LogLength -= excess;
    }
  }
}

// A fresh, empty control in the old one's place: emptying a long text in place can cost time for
// every line it had, a new control next to nothing.
void Renew(ui::Control* rich) {
  HWND old = rich->Window;
  CHARFORMAT2W defaults{};
  defaults.cbSize = sizeof defaults;
  SendMessageW(old, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&defaults));
  HWND fresh = win::ReplaceNativeWindow(rich, DWORD(GetWindowLongPtrW(old, GWL_STYLE)),
                                        DWORD(GetWindowLongPtrW(old, GWL_EXSTYLE)));
  if (!fresh) {
    SetWindowTextW(old, L"");
    return;
  }
  win::PrepareRichEdit(rich->Window, rich->Background);
  SendMessageW(fresh, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&defaults));
  SendMessageW(fresh, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&defaults));
}

// Past the cap the log shows its newest part alone, in one step.
void KeepNewestBeyondCap(ui::Control* rich) {
  if (rich->LogLength <= LogCap) return;
  ForgetOldest(rich, LogFloor);
  Renew(rich);
  for (const win::LogPiece& piece : rich->Log) InsertAtEnd(rich->Window, piece);
}

}  // namespace

void win::SelectRange(HWND rich, LONG from, LONG to) {
  CHARRANGE range{from, to};
  SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void ui::RichAppend(Control* rich, const std::string& cp1251, uint32_t color, unsigned style) {
  if (!rich || !rich->Window || cp1251.empty()) return;
  win::LogPiece piece{LogText(win::WideFrom1251(cp1251), rich->LastAppendEndedInCr), ColourOf(color), style & 7u};
  if (piece.Text.empty()) return;
  InsertAtEnd(rich->Window, piece);
  Remember(rich, std::move(piece));
  KeepNewestBeyondCap(rich);
  SendMessageW(rich->Window, EM_SCROLLCARET, 0, 0);
}

void ui::RichClear(Control* rich) {
  if (!rich || !rich->Window) return;
  rich->Log.clear();
  rich->LogLength = 0;
  rich->LastAppendEndedInCr = false;
  Renew(rich);
}
