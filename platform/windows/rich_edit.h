#pragma once
// What the rich-edit log's code and its screen reading share.
#include <windows.h>

namespace win {

void SelectRange(HWND rich, LONG from, LONG to);

}  // namespace win
