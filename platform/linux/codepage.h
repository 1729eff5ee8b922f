#pragma once
// Windows-1251, the code page of all text crossing the window library's seam.
#include <QString>
#include <string>

namespace qtui {

QString FromCp1251(const std::string& bytes);
QChar CharFromCp1251(unsigned char byte);
// Characters outside the code page become '?'.
std::string ToCp1251(QStringView text);

}  // namespace qtui
