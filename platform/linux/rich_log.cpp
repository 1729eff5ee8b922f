#include "platform/linux/rich_log.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <array>
#include <new>

#include "platform/linux/codepage.h"
#include "platform/linux/colors.h"
#include "platform/linux/display_lines.h"
#include "platform/log_text.h"
#include "platform/ui.h"

namespace {

// A turn of the loop gives the log's work about this long, then the window answers and repaints.
constexpr std::chrono::milliseconds TurnTime{12};
// Most characters one step hands to the view.
constexpr size_t SliceLength = size_t(64) * 1024;

// What the log shows, in the toolkit's text: every byte its letter, the placeholder drawn as the mark.
// A flood passes through here, so each byte costs one look into a table.
QString ToolkitText(std::string_view shown) {
  static const std::array<QChar, 256> letters = [] {
    std::array<QChar, 256> table;
    for (size_t b = 0; b < table.size(); ++b) table[b] = qtui::CharFromCp1251(static_cast<unsigned char>(b));
    table[static_cast<unsigned char>(log_text::Placeholder)] = QChar(log_text::Mark);
    return table;
  }();
  QString text(static_cast<qsizetype>(shown.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char b : shown) *out++ = letters[static_cast<unsigned char>(b)];
  return text;
}

}  // namespace

qtui::RichLog::RichLog(QWidget* parent) : QPlainTextEdit(parent), core_(*this, SliceLength, LogCore::Drop::InPlace) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
  turn_.setSingleShot(true);
  turn_.setInterval(0);
  QObject::connect(&turn_, &QTimer::timeout, this, [this] {
    core_.Work(LogCore::Clock::now() + TurnTime);
    if (core_.HasWork()) turn_.start();
  });
}

void qtui::RichLog::WorkSoon() {
  if (!turn_.isActive()) turn_.start();
}

void qtui::RichLog::Append(const std::string& bytes, uint32_t color, unsigned style) {
  core_.Append(bytes, color, style);
  WorkSoon();
}

void qtui::RichLog::Clear() {
  turn_.stop();
  core_.Clear();
}

void qtui::RichLog::ShowAll() {
  turn_.stop();
  core_.WorkAll();
}

QString qtui::RichLog::Content() const { return ToolkitText(core_.AllText()); }

std::vector<std::string> qtui::RichLog::DisplayLines() {
  ShowAll();
  return ShownLines(this, false);
}

bool qtui::RichLog::ContinuesLine(const QTextBlock& block) const {
  return block.position() > 0 && core_.IsCut(size_t(block.position() - 1));
}

// Keys move in and select what is shown, after one step of the work so they never wait for more.
bool qtui::RichLog::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    core_.ShowStep();
    if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
      const QTextCursor selection = textCursor();
      if (!selection.hasSelection()) return true;
      // A copy that cannot be had is refused, and the clipboard stays as it was.
      try {
        const QString text =
            ToolkitText(core_.TextBetween(size_t(selection.selectionStart()), size_t(selection.selectionEnd())));
        QGuiApplication::clipboard()->setText(text);
      } catch (const std::bad_alloc&) {
        QApplication::beep();
      }
      return true;
    }
  }
  return QPlainTextEdit::event(event);
}

QMimeData* qtui::RichLog::createMimeDataFromSelection() const {
  const QTextCursor selection = textCursor();
  auto* data = new QMimeData;
  try {
    data->setText(ToolkitText(core_.TextBetween(size_t(selection.selectionStart()), size_t(selection.selectionEnd()))));
  } catch (const std::bad_alloc&) {
    QApplication::beep();
  }
  return data;
}

void qtui::RichLog::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  WorkSoon();  // long lines are cut again where the new width puts their display lines
}

void qtui::RichLog::BeginChange() {
  // One change as the view sees it, laid out and measured once when it is complete. One cursor does
  // it all: the toolkit moves every cursor of the document on every line it inserts.
  change_ = QTextCursor(document());
  change_.beginEditBlock();
  const QScrollBar* bar = verticalScrollBar();
  // Whether the end is in view, from where it is drawn: lines laid out later may still move the
  // scroll bar's bottom.
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  showedEnd_ = cursorRect(end).top() < viewport()->height();
  selection_ = textCursor();
  caretAtEnd_ = !selection_.hasSelection() && selection_.atEnd();
  // Text arriving right behind a selection does not join it.
  selection_.setKeepPositionOnInsert(true);
  const QTextBlock top = firstVisibleBlock();
  top_ = QTextCursor(top);
  topLineOffset_ = bar->value() - top.firstLineNumber();
}

void qtui::RichLog::EndChange() {
  change_.endEditBlock();
  change_ = QTextCursor();
  QTextCursor selection = textCursor();
  if (!caretAtEnd_) {
    selection.setPosition(selection_.anchor());
    selection.setPosition(selection_.position(), QTextCursor::KeepAnchor);
  }
  QScrollBar* bar = verticalScrollBar();
  if (showedEnd_) {
    // The end is laid out and brought into view by the caret; a selection elsewhere goes back after.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ensureCursorVisible();
    if (!caretAtEnd_) {
      const int bottom = bar->value();
      setTextCursor(selection);
      bar->setValue(bottom);
    }
  } else {
    if (selection != textCursor()) setTextCursor(selection);
    bar->setValue(top_.block().firstLineNumber() + topLineOffset_);
  }
  selection_ = top_ = QTextCursor();
}

const QTextCharFormat& qtui::RichLog::FormatOf(uint32_t color, unsigned style) {
  if (color == formatColor_ && style == formatStyle_) return format_;
  formatColor_ = color;
  formatStyle_ = style;
  format_ = QTextCharFormat();
  format_.setForeground(ColorOfReference(color));
  format_.setFontWeight((style & ui::StyleBold) ? QFont::Bold : QFont::Normal);
  format_.setFontItalic(style & ui::StyleItalic);
  format_.setFontUnderline(style & ui::StyleUnderline);
  // Drawn as the system's rich edit draws it, glyph after glyph; long lines also lay out faster.
  format_.setFontKerning(false);
  return format_;
}

void qtui::RichLog::InsertAtEnd(std::string_view shown, uint32_t color, unsigned style) {
  change_.movePosition(QTextCursor::End);
  change_.insertText(ToolkitText(shown), FormatOf(color, style));
}

void qtui::RichLog::Remove(int from, int to) {
  change_.setPosition(from);
  change_.setPosition(to, QTextCursor::KeepAnchor);
  change_.removeSelectedText();
}

void qtui::RichLog::RemoveFront(size_t count) { Remove(0, int(count)); }

void qtui::RichLog::RemoveAll() { Remove(0, document()->characterCount() - 1); }

void qtui::RichLog::InsertBreak(size_t at) {
  change_.setPosition(int(at));
  const QTextCharFormat format = change_.charFormat();
  change_.insertBlock(QTextBlockFormat(), format);
}

void qtui::RichLog::RemoveBreak(size_t at) { Remove(int(at), int(at) + 1); }

bool qtui::RichLog::LastLinesStart(size_t start, size_t end, size_t& at) {
  QTextBlock block = document()->findBlock(int(start));
  if (!block.isValid() || size_t(block.position()) != start || size_t(block.position() + block.length() - 1) != end)
    return false;
  // Inside a change the view has not heard of yet, the block's lines are laid out afresh here.
  block.clearLayout();
  if (auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout()))
    layout->ensureBlockLayout(block);
  const QTextLayout* lines = block.layout();
  if (!lines || lines->lineCount() < 3) return false;
  at = start + size_t(lines->lineAt(lines->lineCount() - 2).textStart());
  return true;
}

int qtui::RichLog::WrapWidth() { return viewport()->width(); }
