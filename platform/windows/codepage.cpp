/*
 * Converts between UTF-16 and Windows-1251 or UTF-8 through two shared helpers that differ only in
 * direction.
 */
#include "platform/windows/codepage.h"

#include <windows.h>

namespace {

constexpr UINT Cyrillic = 1251;

std::wstring ToWide(UINT codePage, const std::string& text) {
  // The system call treats a length of zero as an error, so empty text is answered here.
  if (text.empty()) return {};
  // The first call measures and the second fills. Passing the length keeps embedded zero
  // characters and adds no terminator.
  int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

std::string FromWide(UINT codePage, const std::wstring& wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(size_t(n), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

}  // namespace

std::wstring win::WideFrom1251(const std::string& cp1251) { return ToWide(Cyrillic, cp1251); }
std::string win::Cp1251FromWide(const std::wstring& wide) { return FromWide(Cyrillic, wide); }
std::wstring win::WideFromUtf8(const std::string& utf8) { return ToWide(CP_UTF8, utf8); }
std::string win::Utf8FromWide(const std::wstring& wide) { return FromWide(CP_UTF8, wide); }
