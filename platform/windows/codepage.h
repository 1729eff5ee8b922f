#pragma once
// Text across the seam is Windows-1251 whatever the system's ANSI code page; tests read UTF-8.
#include <string>

namespace win {

std::wstring WideFrom1251(const std::string& cp1251);
std::string Cp1251FromWide(const std::wstring& wide);
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

}  // namespace win
