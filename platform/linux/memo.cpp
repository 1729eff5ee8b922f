/*
 * Collects text meant for the memo and gives it to the editor in one change. SetContent and
 * AppendTarget fill pending_ and start a zero-interval timer; ShowPending moves the text into the
 * document when the timer fires, when a function here needs the document, or just before user
 * input is handled. replaced_ tells whether pending_ stands in for the document's text or follows
 * it. Line breaks are '\n' inside and become CR LF only in MemoText.
 */
#include "platform/linux/memo.h"

#include <QTextBlock>
#include <algorithm>
#include <utility>

#include "platform/linux/codepage.h"
#include "platform/linux/control.h"
#include "platform/linux/display_lines.h"
#include "platform/linux/rich_log.h"

namespace {

qtui::MemoView* EditorOf(const ui::Control* c) {
  return c && c->kind == ui::Kind::Memo ? static_cast<qtui::MemoView*>(c->widget) : nullptr;
}

// The text is a zero-terminated string to the system; CR LF, CR and LF each break a line. Appended in
// place: a long list is added to a line at a time.
void AppendEditorText(QString& out, const std::string& cp1251) {
  // Without a zero byte find gives npos, and the minimum is then the whole size.
  const size_t length = std::min(cp1251.size(), cp1251.find('\0'));
  const qsizetype start = out.size();
  // Room for the longest outcome, cut back at the end: "a\r\nb" takes four places and keeps three.
  out.resize(start + static_cast<qsizetype>(length));
  QChar* to = out.data() + start;
  qsizetype n = 0;
  for (size_t i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(cp1251[i]);
    if (b == '\r') {
      to[n++] = u'\n';
      if (i + 1 < length && cp1251[i + 1] == '\n') ++i;
    } else {
      to[n++] = qtui::CharFromCp1251(b);
    }
  }
  out.truncate(start + n);
}

QString EditorText(const std::string& cp1251) {
  QString text;
  AppendEditorText(text, cp1251);
  return text;
}

bool IsLineBreak(QChar c) { return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }

// Breaks are replaced one for one, so an index into the result is also a position in the document;
// ShowPending relies on that.
QString DocumentText(const QTextDocument* doc) {
  QString text = doc->toRawText();
  for (QChar& ch : text)
    if (IsLineBreak(ch)) ch = u'\n';
  return text;
}

// Events after which the user sees or changes the text: what is pending must be there first.
bool NeedsCurrentText(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::FocusIn:
      return true;
    default:
      return false;
  }
}

// Changes made through the seam are not the user's, and the user cannot undo them.
class OwnChange {
 public:
  // settingText is a counter, so nested changes stay marked until the outermost ends. Turning undo
  // off also empties the undo history, so the user's earlier edits can't be undone afterwards
  // either.
  explicit OwnChange(qtui::MemoView* editor) : memo_(qtui::ControlOf(editor)), editor_(editor) {
    if (memo_) ++memo_->settingText;
    editor_->document()->setUndoRedoEnabled(false);
  }
  ~OwnChange() {
    editor_->document()->setUndoRedoEnabled(true);
    if (memo_) --memo_->settingText;
  }
  OwnChange(const OwnChange&) = delete;
  OwnChange& operator=(const OwnChange&) = delete;

 private:
  ui::Control* memo_;
  qtui::MemoView* editor_;
};

}  // namespace

qtui::MemoView::MemoView(QWidget* parent) : QPlainTextEdit(parent) {
  catchUp_.setSingleShot(true);
  catchUp_.setInterval(0);
  QObject::connect(&catchUp_, &QTimer::timeout, this, [this] { ShowPending(); });
}

// Drops whatever was still waiting, appended text included, and lets the caret go to the start
// unless an append follows.
void qtui::MemoView::SetContent(const QString& text) {
  replaced_ = true;
  appended_ = false;
  pending_ = text;
  Schedule();
}

// The reference is to pending_ itself, so add to it at once: after ShowPending the same text would
// count as new.
QString& qtui::MemoView::AppendTarget() {
  appended_ = true;
  Schedule();
  return pending_;
}

// Answers from the waiting text where there is some, without showing it, so asking between appends
// does not force a layout.
bool qtui::MemoView::EndsWithEmptyLine() const {
  if (!pending_.isEmpty()) return IsLineBreak(pending_.back());
  if (replaced_) return true;
  const QTextBlock last = document()->lastBlock();
  const int length = last.length() - 1;  // without the block's own end
  return length == 0 || IsLineBreak(document()->characterAt(last.position() + length - 1));
}

void qtui::MemoView::ShowPending() {
  catchUp_.stop();
  if (!replaced_ && pending_.isEmpty()) return;
  // The waiting state is taken out before the document changes, so a call back into the memo
  // during the change finds nothing left to show.
  const QString text = std::exchange(pending_, QString());
  const bool replaced = std::exchange(replaced_, false);
  const bool appended = std::exchange(appended_, false);
  OwnChange change(this);
  QTextCursor cursor(document());
  if (replaced) {
    // A list re-sent whole mostly repeats what is shown: only what differs is handed over.
    const QString old = DocumentText(document());
    // With "a\nb\nc" shown and "a\nb\nd" sent, same is 4 and only the last letter is replaced;
    // equal texts leave the document untouched.
    const auto differ = std::mismatch(old.begin(), old.end(), text.begin(), text.end());
    const int same = int(differ.first - old.begin());
    if (same < old.size() || same < text.size()) {
      cursor.setPosition(same);
      cursor.setPosition(int(old.size()), QTextCursor::KeepAnchor);
      if (same < text.size())
        cursor.insertText(text.mid(same));
      else
        cursor.removeSelectedText();
    }
  } else {
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
  }
  cursor.movePosition(appended ? QTextCursor::End : QTextCursor::Start);
  setTextCursor(cursor);
  ensureCursorVisible();
}

void qtui::MemoView::SetTopInset(int pixels) {
  // The view itself starts lower, so the text scrolls beneath the band rather than through it; the
  // band shows the memo's own background.
  setViewportMargins(0, std::max(0, pixels - frameWidth()), 0, 0);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

void qtui::MemoView::Schedule() {
  // A running timer is left alone, so many changes in one turn share one showing.
  if (!catchUp_.isActive()) catchUp_.start();
}

bool qtui::MemoView::event(QEvent* event) {
  if (NeedsCurrentText(event->type())) ShowPending();
  return QPlainTextEdit::event(event);
}

// Mouse, wheel and drop events arrive at the viewport, keys and focus at the widget itself, so
// both handlers need the check.
bool qtui::MemoView::viewportEvent(QEvent* event) {
  if (NeedsCurrentText(event->type())) ShowPending();
  return QPlainTextEdit::viewportEvent(event);
}

namespace qtui {

void SetMemoText(ui::Control* c, const std::string& cp1251) {
  if (MemoView* editor = EditorOf(c)) editor->SetContent(EditorText(cp1251));
}

QString MemoContent(const ui::Control* c) {
  MemoView* editor = EditorOf(c);
  if (!editor) return QString();
  editor->ShowPending();
  return DocumentText(editor->document());
}

std::string MemoText(const ui::Control* c) { return ToCp1251(MemoContent(c).replace(u'\n', QStringLiteral("\r\n"))); }

}  // namespace qtui

std::vector<std::string> ui::DisplayLines(Control* c) {
  if (c && c->kind == Kind::RichEdit) return static_cast<qtui::RichLog*>(c->widget)->DisplayLines();
  qtui::MemoView* editor = EditorOf(c);
  if (!editor) return {std::string()};
  editor->ShowPending();
  return qtui::ShownLines(editor, true);
}

// A control that is no memo, or null, counts as ending with an empty line.
bool ui::LastLineEmpty(Control* c) {
  qtui::MemoView* editor = EditorOf(c);
  return !editor || editor->EndsWithEmptyLine();
}

void ui::SetTopInset(Control* c, int pixels) {
  if (qtui::MemoView* editor = EditorOf(c)) editor->SetTopInset(pixels);
}

void ui::AppendText(Control* c, const std::string& cp1251) {
  qtui::MemoView* editor = EditorOf(c);
  // Leaves before AppendTarget, which would mark the caret for the end even with nothing to add.
  if (!editor || cp1251.empty() || cp1251[0] == '\0') return;
  AppendEditorText(editor->AppendTarget(), cp1251);
}
