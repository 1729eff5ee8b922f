#include <windows.h>
#include <richedit.h>

#include "platform/ui.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"
#include "platform/windows/rich_edit_callback.h"

namespace {

// The log keeps everything up to this many characters, then drops the oldest down to the floor.
constexpr LONG LogCap = 8L << 20;
constexpr LONG LogFloor = 4L << 20;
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

void Select(HWND rich, LONG from, LONG to) {
  CHARRANGE range{from, to};
  SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

LONG TextLength(HWND rich) {
  GETTEXTLENGTHEX query{GTL_NUMCHARS | GTL_PRECISE, 1200};
  return LONG(SendMessageW(rich, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0));
}

void DropOldestBeyondCap(HWND rich) {
  LONG length = TextLength(rich);
  if (length <= LogCap) return;
  Select(rich, 0, length - LogFloor);
  SendMessageW(rich, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  Select(rich, AtEnd, AtEnd);
}

}  // namespace

const wchar_t* win::RichEditClass() {
  static const wchar_t* name = [] {
    if (LoadLibraryW(L"Msftedit.dll")) return L"RICHEDIT50W";
    LoadLibraryW(L"riched20.dll");
    return L"RichEdit20W";
  }();
  return name;
}

void win::PrepareRichEdit(ui::Control* rich) {
  IRichEditOleCallback* callback = NewRichEditCallback();
  SendMessageW(rich->Window, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(callback));
  callback->Release();
  SendMessageW(rich->Window, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
  SendMessageW(rich->Window, EM_SETBKGNDCOLOR, 0, LPARAM(rich->Background));
}

void ui::RichAppend(Control* rich, const std::string& cp1251, uint32_t color, unsigned style) {
  if (!rich || !rich->Window || cp1251.empty()) return;
  std::wstring text = LogText(win::WideFrom1251(cp1251), rich->LastAppendEndedInCr);
  if (text.empty()) return;
  HWND window = rich->Window;
  Select(window, AtEnd, AtEnd);
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  format.dwEffects = (style & 1 ? CFE_BOLD : 0) | (style & 2 ? CFE_ITALIC : 0) | (style & 4 ? CFE_UNDERLINE : 0);
  format.crTextColor = ColourOf(color);
  SendMessageW(window, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  SendMessageW(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  DropOldestBeyondCap(window);
  SendMessageW(window, EM_SCROLLCARET, 0, 0);
}

void ui::RichClear(Control* rich) {
  if (!rich || !rich->Window) return;
  SetWindowTextW(rich->Window, L"");
  rich->LastAppendEndedInCr = false;
}
