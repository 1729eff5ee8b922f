#pragma once
#include <windows.h>

#include <string>

namespace win {

// The message of a message box: its static child that is not its icon.
std::wstring MessageBoxText(HWND box);

}  // namespace win
