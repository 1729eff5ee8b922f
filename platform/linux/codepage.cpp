#include "platform/linux/codepage.h"

#include <array>
#include <iterator>

namespace {

// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order. 0x98 has no character of its own and maps to
// U+0098, as the system's own conversion does, so every byte survives a round trip.
constexpr char16_t UpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

constexpr char16_t FirstLetter = 0x0410;  // А, at 0xC0

// Every character the code page has lies below this (U+2122, the trade mark sign, is the last).
constexpr char16_t PastLastMapped = 0x2123;

// The byte for each character below PastLastMapped, '?' for those the code page lacks: a text is
// converted without searching the table for every character.
const std::array<char, PastLastMapped>& Bytes() {
  static const std::array<char, PastLastMapped> bytes = [] {
    std::array<char, PastLastMapped> made{};
    made.fill('?');
    for (char16_t c = 0; c < 0x80; ++c) made[c] = static_cast<char>(c);
    for (char16_t i = 0; i < 64; ++i) made[FirstLetter + i] = static_cast<char>(0xC0 + i);
    for (size_t i = 0; i < std::size(UpperHalf); ++i) made[UpperHalf[i]] = static_cast<char>(0x80 + i);
    return made;
  }();
  return bytes;
}

}  // namespace

QChar qtui::CharFromCp1251(unsigned char byte) {
  if (byte < 0x80) return QChar(byte);
  if (byte >= 0xC0) return QChar(char16_t(FirstLetter + (byte - 0xC0)));
  return QChar(UpperHalf[byte - 0x80]);
}

QString qtui::FromCp1251(const std::string& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char b : bytes) text.append(CharFromCp1251(static_cast<unsigned char>(b)));
  return text;
}

std::string qtui::ToCp1251(QStringView text) {
  std::string bytes(static_cast<size_t>(text.size()), '\0');
  const std::array<char, PastLastMapped>& table = Bytes();
  const char16_t* from = text.utf16();
  const qsizetype size = text.size();
  char* to = bytes.data();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = from[i];
    if (c < PastLastMapped) {
      *to++ = table[c];
      continue;
    }
    // A character beyond the basic plane is one character, however many code units it takes.
    if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(from[i + 1])) ++i;
    *to++ = '?';
  }
  bytes.resize(static_cast<size_t>(to - bytes.data()));
  return bytes;
}
