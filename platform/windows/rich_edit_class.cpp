/*
 * Picks the rich-edit class, loading its library once, and sets up a new control's callback, text
 * limit and background.
 */
#include "platform/windows/rich_edit_class.h"

#include <richedit.h>

#include "platform/windows/rich_edit_callback.h"

namespace {

constexpr LPARAM LongestText = 0x7FFFFFFE;  // the control's longest limit

}  // namespace

const wchar_t* win::RichEditClass() {
  static const wchar_t* name = [] {
    if (LoadLibraryW(L"Msftedit.dll")) return L"RICHEDIT50W";
    LoadLibraryW(L"riched20.dll");
    return L"RichEdit20W";
  }();
  return name;
}

void win::PrepareRichEdit(HWND rich, COLORREF background) {
  IRichEditOleCallback* callback = NewRichEditCallback();
  SendMessageW(rich, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(callback));
  // The control has taken its own reference, so it alone now keeps the callback alive.
  callback->Release();
  SendMessageW(rich, EM_EXLIMITTEXT, 0, LongestText);
  SendMessageW(rich, EM_SETBKGNDCOLOR, 0, LPARAM(background));
}
