#include "platform/windows/system_library.h"

#include <string>

HMODULE win::LoadRestrictedToSystemFolder(const wchar_t* name) {
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE win::LoadSystemLibrary(const wchar_t* name, RestrictedLoad restricted) {
  if (HMODULE module = restricted(name)) return module;
  if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  // What the library itself needs is then looked for in its own folder first, not in the program's.
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
