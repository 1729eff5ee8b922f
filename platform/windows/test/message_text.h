#pragma once
#include <windows.h>

#include <string>

namespace win {

// The message of a message box, from its static child that is not its icon, as its user reads it:
// one '\n' for each line break the control makes.
std::wstring MessageBoxText(HWND box);

}  // namespace win
