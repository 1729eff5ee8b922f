// The Windows-1251 conversions at the window library's seam. Bytes to text: every byte is one
// character, the one the C library's own table gives, and back to bytes the round trip is the
// identity. Text to bytes: every character (a surrogate pair is one) is one byte, its own where the
// code page has it and '?' where not.
#include <iconv.h>

#include <QString>
#include <cstring>
#include <map>
#include <string>

#include "platform/linux/codepage.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// 0x98 has no character in the code page; it stands for U+0098 so that no byte is lost.
constexpr unsigned char Unassigned = 0x98;

std::map<char16_t, unsigned char> byteOf;  // the inverse of the byte table

// The C library's conversion of one byte, or 0 where it has none.
char16_t LibraryCharacter(iconv_t convert, unsigned char byte) {
  char in[1] = {char(byte)};
  char16_t out[2] = {};
  char* from = in;
  char* to = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = sizeof out;
  if (iconv(convert, &from, &inLeft, &to, &outLeft) == size_t(-1) || outLeft != sizeof out - 2) return 0;
  return out[0];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  iconv_t convert = iconv_open("UTF-16LE", "CP1251");
  FUZZ_CHECK(convert != iconv_t(-1), "the C library converts Windows-1251");
  for (unsigned b = 0; b < 256; ++b) {
    const char16_t c = qtui::CharFromCp1251(static_cast<unsigned char>(b)).unicode();
    const char16_t expected =
        b == Unassigned ? char16_t(Unassigned) : LibraryCharacter(convert, static_cast<unsigned char>(b));
    FUZZ_CHECK(c == expected, "each byte is the character of the code page's table");
    FUZZ_CHECK(byteOf.emplace(c, static_cast<unsigned char>(b)).second, "no two bytes share a character");
  }
  iconv_close(convert);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const QString text = qtui::FromCp1251(bytes);
  FUZZ_CHECK(text.size() == qsizetype(bytes.size()), "one character per byte");
  for (size_t i = 0; i < bytes.size(); ++i)
    FUZZ_CHECK(text.at(qsizetype(i)) == qtui::CharFromCp1251(static_cast<unsigned char>(bytes[i])),
               "each byte becomes its own character");
  FUZZ_CHECK(qtui::ToCp1251(text) == bytes, "bytes to text and back is the identity");

  // The same input as UTF-16 text, well-formed or not.
  QString any;
  for (size_t i = 0; i + 1 < size; i += 2) any.append(QChar(char16_t(data[i] | data[i + 1] << 8)));
  std::string expected;
  bool representable = true;
  for (qsizetype i = 0; i < any.size(); ++i) {
    const char16_t c = any.at(i).unicode();
    const bool pair = QChar::isHighSurrogate(c) && i + 1 < any.size() && QChar::isLowSurrogate(any.at(i + 1).unicode());
    if (pair) ++i;
    const auto found = byteOf.find(c);
    if (pair || found == byteOf.end()) {
      expected += '?';
      representable = false;
    } else {
      expected += char(found->second);
    }
  }
  const std::string converted = qtui::ToCp1251(any);
  FUZZ_CHECK(converted == expected, "each character is its byte, or '?' outside the code page");
  if (representable) FUZZ_CHECK(qtui::FromCp1251(converted) == any, "text of the code page survives the trip");
  return 0;
}
