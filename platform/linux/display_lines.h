#pragma once
// The lines of a text view as the user sees them: a line wrapped at the width gives one per display line.
#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace qtui {

// Windows-1251, without line-break characters; at least one line. `uniformFont`: all text is in the
// view's own font, so lines that plainly fit need not be laid out.
std::vector<std::string> ShownLines(QPlainTextEdit* view, bool uniformFont);

}  // namespace qtui
