#pragma once
#include <windows.h>

namespace win {

// Loads a library restricted to the system folder; answers null and leaves the error as the system
// set it when it loads none.
using RestrictedLoad = HMODULE (*)(const wchar_t* name);
HMODULE LoadRestrictedToSystemFolder(const wchar_t* name);

// Loads a library from the system folder only, never from the program's folder or the search path.
// Systems without the update that brought the restriction flag refuse it as an invalid parameter;
// there the library is loaded by its full path in the system folder.
HMODULE LoadSystemLibrary(const wchar_t* name, RestrictedLoad restricted = LoadRestrictedToSystemFolder);

}  // namespace win
