#include "platform/linux/display_lines.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/linux/codepage.h"

namespace {

bool IsLineBreak(QChar c) { return c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }

}  // namespace

std::vector<std::string> ShownLines(QPlainTextEdit* view) {
  QTextDocument* doc = view->document();
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
  std::vector<std::string> lines;
  lines.reserve(size_t(doc->blockCount()));
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    if (layout) layout->ensureBlockLayout(block);
    const QString text = block.text();
    const QTextLayout* shown = block.layout();
    const int count = shown ? shown->lineCount() : 0;
    if (count == 0) {
      lines.push_back(ToCp1251(text));
      continue;
    }
    for (int i = 0; i < count; ++i) {
      const QTextLine line = shown->lineAt(i);
      QStringView part = QStringView(text).mid(line.textStart(), line.textLength());
      if (!part.isEmpty() && IsLineBreak(part.back())) part.chop(1);
      lines.push_back(ToCp1251(part));
    }
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}
