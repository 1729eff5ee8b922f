#pragma once
// The memo's text as the seam sees it: Windows-1251 with CR LF line breaks.
#include <QString>
#include <string>

#include "platform/ui.h"

namespace qtui {

void SetMemoText(ui::Control* memo, const std::string& cp1251);
QString MemoContent(const ui::Control* memo);  // lines ended by '\n'
std::string MemoText(const ui::Control* memo);

}  // namespace qtui
