#include "platform/linux/rich_log.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "platform/linux/display_lines.h"
#include "platform/log_limits.h"
#include "platform/process_memory.h"

namespace {

// A long line is kept as blocks of the shared length, each cut where a display line of the whole line
// begins; they are cut again when the width changes. Only the separators between real lines count as
// line ends; the others carry this property.
constexpr qsizetype BlockLength = qsizetype(log_limits::BlockLength);
constexpr int ContinuationProperty = QTextFormat::UserProperty + 1;

// A turn of the loop hands waiting text to the view for about this long, then lets the window answer
// and repaint.
constexpr qint64 TurnTime = 12;  // milliseconds
// Most characters one insert hands to the view.
constexpr qsizetype SliceLength = qsizetype(64) * 1024;

// Text of [from, to) of the document with only the real line ends, as '\n'.
QString TextBetween(const QTextDocument* doc, int from, int to) {
  QString text;
  for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
    if (b.position() > from && !qtui::RichLog::ContinuesLine(b)) text.append(u'\n');
    const int start = std::max(from, b.position()) - b.position();
    const int end = std::min(to, b.position() + b.length() - 1) - b.position();
    if (end > start) text.append(QStringView(b.text()).mid(start, end - start));
  }
  return text;
}

int TextLength(const QTextBlock& block) { return block.length() - 1; }

// Removes the separator in front of `block`, joining it to the block before; answers that one.
QTextBlock JoinToPrevious(QTextDocument* doc, const QTextBlock& block) {
  const int at = block.position() - 1;
  QTextCursor join(doc);
  join.setPosition(at);
  join.setPosition(at + 1, QTextCursor::KeepAnchor);
  join.removeSelectedText();
  return doc->findBlock(at);
}

}  // namespace

qtui::RichLog::RichLog(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
  recut_.setSingleShot(true);
  recut_.setInterval(0);
  QObject::connect(&recut_, &QTimer::timeout, this, [this] { CutAgainAtWidth(); });
  slice_.setSingleShot(true);
  slice_.setInterval(0);
  QObject::connect(&slice_, &QTimer::timeout, this, [this] { ShowNextSlices(); });
}

// The mark sits on the character that separates the block from the one before; the separators of
// real line ends get the format of the text and never carry it.
bool qtui::RichLog::ContinuesLine(const QTextBlock& block) {
  return block.charFormat().boolProperty(ContinuationProperty);
}

void qtui::RichLog::Append(const QString& text, const QTextCharFormat& format) {
  if (text.isEmpty()) return;
  if (!pending_.empty() && pending_.back().format == format)
    pending_.back().text += text;
  else
    pending_.push_back({text, format, 0});
  pendingLength_ += text.size();
  // Waiting text beyond the cap would be dropped as soon as it is shown: it goes now, with all shown.
  if (size_t(pendingLength_) > log_limits::Cap) {
    document()->clear();
    cuts_.clear();
    for (qsizetype excess = pendingLength_ - qsizetype(log_limits::Kept); excess > 0;) {
      Piece& first = pending_.front();
      const qsizetype drop = std::min(excess, first.text.size() - first.shown);
      first.shown += drop;
      if (first.shown == first.text.size()) pending_.pop_front();
      excess -= drop;
      pendingLength_ -= drop;
    }
  }
  if (!slice_.isActive()) slice_.start();
}

void qtui::RichLog::ShowNextSlices() {
  QElapsedTimer turn;
  turn.start();
  while (!pending_.empty() && turn.elapsed() < TurnTime) {
    Piece& first = pending_.front();
    const QString slice =
        first.shown == 0 && first.text.size() <= SliceLength ? first.text : first.text.mid(first.shown, SliceLength);
    const QTextCharFormat format = first.format;
    first.shown += slice.size();
    pendingLength_ -= slice.size();
    if (first.shown == first.text.size()) pending_.pop_front();
    Insert(slice, format);
  }
  if (!pending_.empty()) slice_.start();
}

void qtui::RichLog::ShowPending() {
  slice_.stop();
  while (!pending_.empty()) {
    const Piece piece = std::move(pending_.front());
    pending_.pop_front();
    Insert(piece.shown == 0 ? piece.text : piece.text.mid(piece.shown), piece.format);
  }
  pendingLength_ = 0;
}

void qtui::RichLog::Insert(const QString& text, const QTextCharFormat& format) {
  // One change as the view sees it, laid out and measured once when it is complete. One cursor
  // does it all: the toolkit moves every cursor of the document on every line it inserts.
  QTextCursor end(document());
  end.beginEditBlock();
  // Lines that stay short go in together; a line that grows long goes in piece by piece.
  int lineLength = TextLength(document()->lastBlock());
  qsizetype together = 0;  // start of the short lines not yet inserted
  for (qsizetype start = 0;;) {
    const qsizetype lineEnd = text.indexOf(u'\n', start);
    const qsizetype length = (lineEnd < 0 ? text.size() : lineEnd) - start;
    if (lineLength + length >= BlockLength) {
      InsertAtEnd(end, text.mid(together, start - together), format);
      AppendLongLine(end, QStringView(text).mid(start, length), format);
      together = start + length;
    }
    if (lineEnd < 0) break;
    lineLength = 0;
    start = lineEnd + 1;
  }
  InsertAtEnd(end, together == 0 ? text : text.mid(together), format);
  end.endEditBlock();
  DropOldest();
  end.movePosition(QTextCursor::End);
  setTextCursor(end);
  ensureCursorVisible();
}

void qtui::RichLog::InsertAtEnd(QTextCursor& end, const QString& text, const QTextCharFormat& format) {
  if (text.isEmpty()) return;
  end.movePosition(QTextCursor::End);
  end.insertText(text, format);
}

void qtui::RichLog::AppendLongLine(QTextCursor& end, QStringView piece, const QTextCharFormat& format) {
  // Cuts made before the last resize first go where that width puts them.
  CutAgainAtWidth();
  while (!piece.isEmpty()) {
    // A block too wide to cut yet takes whole pieces until it holds enough display lines.
    const int length = TextLength(document()->lastBlock());
    const qsizetype room = std::min<qsizetype>(piece.size(), length < BlockLength ? BlockLength - length : BlockLength);
    InsertAtEnd(end, piece.left(room).toString(), format);
    piece = piece.mid(room);
    const QTextBlock last = document()->lastBlock();
    if (TextLength(last) >= BlockLength) CutWhereShownLineBegins(last);
  }
}

// The last two display lines move to a block of their own, so that the lines kept are those the
// whole line shows: what ends a display line depends on the word after it, which may still grow.
bool qtui::RichLog::CutWhereShownLineBegins(QTextBlock block) {
  // Inside a change the view has not heard of yet, the block's lines are laid out afresh here.
  block.clearLayout();
  if (auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout()))
    layout->ensureBlockLayout(block);
  const QTextLayout* lines = block.layout();
  if (!lines || lines->lineCount() < 3) return false;
  const int at = block.position() + lines->lineAt(lines->lineCount() - 2).textStart();
  if (at <= block.position()) return false;
  QTextCursor cut(document());
  cut.setPosition(at);
  QTextCharFormat continuation = cut.charFormat();
  continuation.setProperty(ContinuationProperty, true);
  cut.insertBlock(QTextBlockFormat(), continuation);
  cuts_.push_back(dropped_ + at);
  return true;
}

void qtui::RichLog::CutAgainAtWidth() {
  recut_.stop();
  const int width = viewport()->width();
  if (width == cutWidth_) return;
  cutWidth_ = width;
  if (cuts_.empty()) return;
  const bool showedEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
  QTextDocument* doc = document();
  // Line by line: each block takes in the one that carries it on and is cut afresh.
  QTextCursor change(doc);
  change.beginEditBlock();
  const std::deque<qint64> old = std::exchange(cuts_, {});
  qint64 shift = 0;  // characters added by the cuts so far, less those removed by the joins
  for (size_t i = 0; i < old.size();) {
    const size_t first = i;
    QTextBlock block = doc->findBlock(int(old[i] - dropped_ + shift));
    for (;;) {
      const QTextBlock next = block.next();
      const bool joins = next.isValid() && ContinuesLine(next);
      if (joins) {
        block = JoinToPrevious(doc, next);
        --shift;
        ++i;
      }
      if (TextLength(block) >= BlockLength && CutWhereShownLineBegins(block)) {
        ++shift;
        block = block.next();
      } else if (!joins) {
        break;
      }
    }
    if (i == first) ++i;  // a cut no longer in the text
  }
  change.endEditBlock();
  if (showedEnd) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void qtui::RichLog::DropOldest() {
  QTextDocument* doc = document();
  const int total = doc->characterCount() - 1;
  // What stays is counted as it is shown: text and line ends, not the cuts inside long lines.
  const qint64 shown = total - qint64(cuts_.size());
  const qint64 keep = qint64(log_limits::KeepNow(size_t(shown), process_memory::PrivateBytes()));
  if (keep >= shown) return;
  auto cutsFrom = [&](qint64 at) {
    return qint64(cuts_.end() - std::lower_bound(cuts_.begin(), cuts_.end(), dropped_ + at));
  };
  qint64 first = total - keep;
  for (qint64 next; (next = total - keep - cutsFrom(first)) != first;) first = next;
  if (std::binary_search(cuts_.begin(), cuts_.end(), dropped_ + first)) ++first;  // no line starts with a cut
  if (first <= 0) return;
  QTextCursor top(doc);
  top.setPosition(int(first), QTextCursor::KeepAnchor);
  top.removeSelectedText();
  while (!cuts_.empty() && cuts_.front() < dropped_ + first) cuts_.pop_front();
  dropped_ += first;
}

void qtui::RichLog::Clear() {
  slice_.stop();
  pending_.clear();
  pendingLength_ = 0;
  clear();
  cuts_.clear();
  dropped_ = 0;
  endsInCr = false;
}

QString qtui::RichLog::Content() {
  ShowPending();
  return TextBetween(document(), 0, document()->characterCount() - 1);
}

std::vector<std::string> qtui::RichLog::DisplayLines() {
  ShowPending();
  CutAgainAtWidth();
  return ShownLines(this, false);
}

// Keys select and copy what the user reads; the pointer selects in what is shown.
bool qtui::RichLog::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) ShowPending();
  return QPlainTextEdit::event(event);
}

QMimeData* qtui::RichLog::createMimeDataFromSelection() const {
  const QTextCursor selection = textCursor();
  auto* data = new QMimeData;
  data->setText(TextBetween(document(), selection.selectionStart(), selection.selectionEnd()));
  return data;
}

void qtui::RichLog::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  if (!cuts_.empty()) recut_.start();
}
