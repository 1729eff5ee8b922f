#pragma once
// The received-data log: a read-only text view with character formats, whose work the log core does;
// this view does what only the toolkit's text view can.
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/log_core.h"

namespace qtui {

class RichLog final : public QPlainTextEdit, private LogView {
 public:
  explicit RichLog(QWidget* parent);

  // Received bytes (Windows-1251) to the end, shown in slices over the turns of the loop.
  void Append(const std::string& bytes, uint32_t color, unsigned style);
  void Clear();
  // Everything waiting shown, and the long lines cut at the width now: for readers of the view.
  void ShowAll();
  size_t ShownLength() const { return core_.ShownLength(); }
  // The whole text, shown and waiting, lines ended by '\n'.
  QString Content() const;
  // As shown at the current width, wrapped lines apart (Windows-1251).
  std::vector<std::string> DisplayLines();
  // The block only carries on the line of the block before it: its separator is a cut.
  bool ContinuesLine(const QTextBlock& block) const;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BeginChange() override;
  void EndChange() override;
  void InsertAtEnd(std::string_view shown, uint32_t color, unsigned style) override;
  void RemoveFront(size_t count) override;
  void RemoveAll() override;
  void InsertBreak(size_t at) override;
  void RemoveBreak(size_t at) override;
  bool LastLinesStart(size_t start, size_t end, size_t& at) override;
  int WrapWidth() override;

  void Remove(int from, int to);
  void WorkSoon();
  const QTextCharFormat& FormatOf(uint32_t color, unsigned style);

  LogCore core_;
  QTimer turn_;
  // While a change is under way: its cursor, and the user's selection and view as they were.
  QTextCursor change_;
  QTextCursor selection_;
  QTextCursor top_;        // at the start of the first block in view
  int topLineOffset_ = 0;  // lines of that block above the view
  bool showedEnd_ = false;
  bool caretAtEnd_ = false;
  // The format of the last insert, made again only when another one comes.
  QTextCharFormat format_;
  uint32_t formatColor_ = 0;
  unsigned formatStyle_ = ~0u;
};

}  // namespace qtui
