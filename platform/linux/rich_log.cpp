#include "platform/linux/rich_log.h"

#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace {

// The toolkit lays out a whole block again on every change to it. A line that never ends would make
// each append cost its whole length, so a long line is kept as blocks of about this many characters,
// cut where a display line began; only the separators between real lines count as line ends.
constexpr int kBlockLength = 512;
constexpr int kContinuation = QTextFormat::UserProperty + 1;

// When the log passes the cap, the oldest text goes in one piece, leaving the newest part.
constexpr int kCap = 8 * 1024 * 1024;
constexpr int kKept = 4 * 1024 * 1024;

// Text of [from, to) of the document with only the real line ends, as '\n'.
QString TextBetween(const QTextDocument* doc, int from, int to) {
  QString text;
  for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
    if (b.position() > from && !RichLog::ContinuesLine(b)) text.append(u'\n');
    const int start = std::max(from, b.position()) - b.position();
    const int end = std::min(to, b.position() + b.length() - 1) - b.position();
    if (end > start) text.append(b.text().mid(start, end - start));
  }
  return text;
}

}  // namespace

RichLog::RichLog(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
}

// The mark sits on the character that separates the block from the one before; the separators of
// real line ends get the format of the text and never carry it.
bool RichLog::ContinuesLine(const QTextBlock& block) { return block.charFormat().boolProperty(kContinuation); }

void RichLog::Append(const QString& text, const QTextCharFormat& format) {
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  // Lines that stay short go in together; a line that grows long goes in piece by piece.
  QString together;
  int lineLength = document()->lastBlock().length() - 1;
  qsizetype start = 0;
  for (;;) {
    const qsizetype lineEnd = text.indexOf(u'\n', start);
    const QString line = text.mid(start, lineEnd < 0 ? -1 : lineEnd - start);
    if (lineLength + line.size() < kBlockLength) {
      together += line;
      lineLength += int(line.size());
    } else {
      InsertAtEnd(end, together, format);
      AppendLongLine(end, line, format);
      lineLength = document()->lastBlock().length() - 1;
    }
    if (lineEnd < 0) break;
    together += u'\n';
    lineLength = 0;
    start = lineEnd + 1;
  }
  InsertAtEnd(end, together, format);
  DropOldest();
  end.movePosition(QTextCursor::End);
  setTextCursor(end);
  ensureCursorVisible();
}

void RichLog::InsertAtEnd(QTextCursor& end, QString& text, const QTextCharFormat& format) {
  if (text.isEmpty()) return;
  end.insertText(text, format);
  text.clear();
}

void RichLog::AppendLongLine(QTextCursor& end, QString piece, const QTextCharFormat& format) {
  while (!piece.isEmpty()) {
    const int room = std::max(1, kBlockLength - (document()->lastBlock().length() - 1));
    end.insertText(piece.left(room), format);
    piece.remove(0, room);
    SplitLastBlock();
    end.movePosition(QTextCursor::End);
  }
}

void RichLog::SplitLastBlock() {
  QTextBlock last = document()->lastBlock();
  if (last.length() - 1 < kBlockLength) return;
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
  if (layout) layout->ensureBlockLayout(last);
  const QTextLayout* lines = last.layout();
  // The last display line moves to a block of its own, so what is shown stays the same.
  int at = lines && lines->lineCount() > 1 ? lines->lineAt(lines->lineCount() - 1).textStart() : 0;
  if (at <= 0) at = kBlockLength;
  QTextCursor cut(document());
  cut.setPosition(last.position() + at);
  QTextCharFormat continuation = cut.charFormat();
  continuation.setProperty(kContinuation, true);
  cut.insertBlock(QTextBlockFormat(), continuation);
}

void RichLog::DropOldest() {
  QTextDocument* doc = document();
  if (doc->characterCount() - 1 <= kCap) return;
  // What stays is counted as it is shown: text and line ends, not the cuts inside long lines.
  int cut = 0, kept = 0;
  for (QTextBlock b = doc->lastBlock(); b.isValid(); b = b.previous()) {
    const int text = b.length() - 1;
    if (kept + text >= kKept) {
      cut = b.position() + (kept + text - kKept);
      break;
    }
    kept += text;
    if (!ContinuesLine(b) && ++kept >= kKept) {  // the line end in front of the block
      cut = b.position() - 1;
      break;
    }
  }
  QTextCursor top(doc);
  top.setPosition(cut, QTextCursor::KeepAnchor);
  top.removeSelectedText();
}

void RichLog::Clear() {
  clear();
  endsInCr = false;
}

QString RichLog::Content() const { return TextBetween(document(), 0, document()->characterCount() - 1); }

QMimeData* RichLog::createMimeDataFromSelection() const {
  const QTextCursor selection = textCursor();
  auto* data = new QMimeData;
  data->setText(TextBetween(document(), selection.selectionStart(), selection.selectionEnd()));
  return data;
}
