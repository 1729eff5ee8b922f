#include "platform/linux/memo.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/linux/codepage.h"
#include "platform/linux/control.h"

namespace {

QPlainTextEdit* EditorOf(const ui::Control* c) {
  return c && c->kind == ui::Kind::Memo ? static_cast<QPlainTextEdit*>(c->widget) : nullptr;
}

// The text is a zero-terminated string to the system; CR LF, CR and LF each break a line.
QString EditorText(const std::string& cp1251) {
  QString text;
  const size_t length = cp1251.find('\0');
  const std::string bytes = cp1251.substr(0, length);
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r') {
      text.append(u'\n');
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      text.append(CharFromCp1251(b));
    }
  }
  return text;
}

bool IsLineBreak(QChar c) { return c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }

// Changes made through the seam are not the user's, and the user cannot undo them.
class OwnChange {
 public:
  explicit OwnChange(ui::Control* memo) : memo_(memo), editor_(EditorOf(memo)) {
    ++memo_->settingText;
    editor_->document()->setUndoRedoEnabled(false);
  }
  ~OwnChange() {
    editor_->document()->setUndoRedoEnabled(true);
    --memo_->settingText;
  }
  OwnChange(const OwnChange&) = delete;
  OwnChange& operator=(const OwnChange&) = delete;

 private:
  ui::Control* memo_;
  QPlainTextEdit* editor_;
};

}  // namespace

namespace qtui {

void SetMemoText(ui::Control* c, const std::string& cp1251) {
  QPlainTextEdit* editor = EditorOf(c);
  if (!editor) return;
  OwnChange change(c);
  editor->setPlainText(EditorText(cp1251));
}

QString MemoContent(const ui::Control* c) {
  QPlainTextEdit* editor = EditorOf(c);
  if (!editor) return QString();
  QString text = editor->document()->toRawText();
  for (QChar& ch : text)
    if (IsLineBreak(ch)) ch = u'\n';
  return text;
}

std::string MemoText(const ui::Control* c) { return ToCp1251(MemoContent(c).replace(u'\n', QStringLiteral("\r\n"))); }

}  // namespace qtui

std::vector<std::string> ui::DisplayLines(Control* c) {
  QPlainTextEdit* editor = EditorOf(c);
  if (!editor) return {std::string()};
  QTextDocument* doc = editor->document();
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
  std::vector<std::string> lines;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    if (layout) layout->ensureBlockLayout(block);
    const QString text = block.text();
    const QTextLayout* shown = block.layout();
    if (!shown || shown->lineCount() == 0) {
      lines.push_back(ToCp1251(text));
      continue;
    }
    for (int i = 0; i < shown->lineCount(); ++i) {
      const QTextLine line = shown->lineAt(i);
      QString part = text.mid(line.textStart(), line.textLength());
      if (!part.isEmpty() && IsLineBreak(part.back())) part.chop(1);
      lines.push_back(ToCp1251(part));
    }
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

bool ui::LastLineEmpty(Control* c) {
  QPlainTextEdit* editor = EditorOf(c);
  if (!editor) return true;
  const QTextBlock last = editor->document()->lastBlock();
  const int length = last.length() - 1;  // without the block's own end
  return length == 0 || IsLineBreak(editor->document()->characterAt(last.position() + length - 1));
}

void ui::AppendText(Control* c, const std::string& cp1251) {
  QPlainTextEdit* editor = EditorOf(c);
  if (!editor || cp1251.empty()) return;
  OwnChange change(c);
  QTextCursor end(editor->document());
  end.movePosition(QTextCursor::End);
  end.insertText(EditorText(cp1251));
  editor->setTextCursor(end);
  editor->ensureCursorVisible();
}
