#pragma once
// What the received-data log shows for received bytes, on both builds, still in Windows-1251: '\n'
// for every line end, the placeholder for every other control byte (a zero byte too, so it hides
// nothing after it), every other byte as it came. Each half turns this into its toolkit's text.
#include <string>

namespace log_text {

// Stands for a control byte in what Shown answers: the code's substitute character, which nothing
// else there is, since every control byte but tab and the line ends becomes it.
constexpr char Placeholder = 0x1A;
// How the placeholder is drawn: a white square, so that no byte is lost from sight.
constexpr char16_t Mark = 0x25A1;

// CR, LF and CR LF each end one line, also when CR and LF arrive in two appends: `endsInCr` carries
// whether the bytes before ended in CR, and tells it of these bytes afterwards.
std::string Shown(const std::string& bytes, bool& endsInCr);

}  // namespace log_text
