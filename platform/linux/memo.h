#pragma once
// The memo: a plain-text editor whose text the seam sees as Windows-1251 with CR LF line breaks.
// Text set or appended through the seam is shown when the loop next runs, so a list re-sent whole
// many times in one turn is laid out once; everything that reads the memo sees it at once.
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>
#include <string>

#include "platform/ui.h"

namespace qtui {

class MemoView : public QPlainTextEdit {
 public:
  explicit MemoView(QWidget* parent);

  void SetContent(const QString& text);  // lines ended by '\n'
  // Where text appended now goes (lines ended by '\n'); it is shown with the rest when the loop runs.
  QString& AppendTarget();
  bool EndsWithEmptyLine() const;
  // Hands what was set or appended to the editor now.
  void ShowPending();
  // A blank band of `pixels` from the top edge, frame included, above the text.
  void SetTopInset(int pixels);

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void Schedule();

  bool replaced_ = false;  // the editor's text goes, and pending_ is the whole text
  bool appended_ = false;  // the caret goes to the end and the end comes into view
  QString pending_;        // after the editor's text, or in its place
  QTimer catchUp_;
};

void SetMemoText(ui::Control* memo, const std::string& cp1251);
QString MemoContent(const ui::Control* memo);  // lines ended by '\n'
std::string MemoText(const ui::Control* memo);

}  // namespace qtui
