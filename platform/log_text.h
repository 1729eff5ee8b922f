#pragma once
// What the log shows for received bytes: Windows-1251 letters, '\n' for every line end, a visible
// mark for every other control byte. Apart from any widget, so it can be checked on its own.
#include <QString>

#include <string>

// CR, LF and CR LF each end one line, also when CR and LF arrive in two appends: `endsInCr` carries
// whether the bytes before ended in CR, and tells it of these bytes afterwards.
QString LogText(const std::string& bytes, bool& endsInCr);
