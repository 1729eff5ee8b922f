#include "platform/linux/display_lines.h"

#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <array>

#include "platform/linux/codepage.h"

namespace {

bool IsLineBreak(QChar c) { return c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }

constexpr char16_t FirstPrintable = 0x20;
constexpr char16_t SoftHyphen = 0xAD;
constexpr char16_t AfterCyrillic = 0x530;  // Latin and Cyrillic end below this

// Tells without laying a block out that it shows as one display line: the advances of its characters,
// taken one by one, fit the width with room to spare for what shaping may add between them. Laying out
// every line of a long text would cost far more than the text is worth to read.
class OneLineTest {
 public:
  explicit OneLineTest(QPlainTextEdit* view) : metrics_(view->document()->defaultFont()) {
    const qreal margins = 2 * view->document()->documentMargin() + 1;  // and the caret
    room_ = view->lineWrapMode() == QPlainTextEdit::NoWrap ? -1 : (view->viewport()->width() - margins) * 0.9 - 4;
    advances_.fill(-1);
  }

  bool Fits(QStringView text) {
    qreal width = 0;
    for (QChar c : text) {
      // Tabs, control characters and scripts beyond Latin and Cyrillic are left to the layout.
      const char16_t code = c.unicode();
      if (code < FirstPrintable || code == SoftHyphen || code >= advances_.size()) return false;
      qreal& advance = advances_[code];
      if (advance < 0) advance = metrics_.horizontalAdvance(c);
      width += advance;
    }
    return room_ < 0 || width <= room_;
  }

 private:
  QFontMetricsF metrics_;
  qreal room_;
  std::array<qreal, AfterCyrillic> advances_;
};

}  // namespace

std::vector<std::string> qtui::ShownLines(QPlainTextEdit* view, bool uniformFont) {
  QTextDocument* doc = view->document();
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
  OneLineTest oneLine(view);
  const int blocks = doc->blockCount();
  std::vector<std::string> lines;
  lines.reserve(size_t(blocks));
  // The whole text once, its blocks one after another, each ended by a paragraph separator: a block
  // is asked of the document only when it must be laid out, as walking the document's tree of blocks
  // costs more than the rest of the reading.
  const QString all = doc->toRawText();
  qsizetype start = 0;
  for (int number = 0; number < blocks; ++number) {
    qsizetype end = all.indexOf(QChar::ParagraphSeparator, start);
    if (end < 0) end = all.size();
    const QStringView text = QStringView(all).mid(start, end - start);
    start = end + 1;
    // A line that plainly fits shows as one, laid out or not.
    if (uniformFont && oneLine.Fits(text)) {
      lines.push_back(ToCp1251(text));
      continue;
    }
    const QTextBlock block = doc->findBlockByNumber(number);
    const QTextLayout* shown = block.layout();
    if (layout) layout->ensureBlockLayout(block);
    const int count = shown ? shown->lineCount() : 0;
    if (count == 0) {
      lines.push_back(ToCp1251(text));
      continue;
    }
    for (int i = 0; i < count; ++i) {
      const QTextLine line = shown->lineAt(i);
      QStringView part = text.mid(line.textStart(), line.textLength());
      if (!part.isEmpty() && IsLineBreak(part.back())) part.chop(1);
      lines.push_back(ToCp1251(part));
    }
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}
