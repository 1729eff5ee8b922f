#pragma once
// The rich-edit window class and what every new log window is given before it shows text.
#include <windows.h>

namespace win {

const wchar_t* RichEditClass();                        // the rich-edit class that could be loaded
void PrepareRichEdit(HWND rich, COLORREF background);  // object callback, no length limit, colour

}  // namespace win
