#pragma once
// Byte strings written as hex, both ways.
#include <cctype>
#include <string>

// "2A 00 ff" -> the bytes 0x2A 0x00 0xFF; blanks are ignored.
inline std::string Hex(const std::string& text) {
  std::string bytes;
  int high = -1;
  for (char c : text) {
    int digit = std::isxdigit(static_cast<unsigned char>(c)) ? std::stoi(std::string(1, c), nullptr, 16) : -1;
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(char(high * 16 + digit));
      high = -1;
    }
  }
  return bytes;
}

// Bytes that make a readable failure message: "2A 00 FF".
inline std::string AsHex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char b : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}
