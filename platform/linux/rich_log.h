#pragma once
// The received-data log: a read-only text view with character formats, kept cheap to append to.
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

namespace qtui {

class RichLog : public QPlainTextEdit {
 public:
  explicit RichLog(QWidget* parent);

  // Appends at the end and shows the end; '\n' ends a line. A large append reaches the view in
  // slices over several turns of the loop, so the window keeps answering during a flood.
  void Append(const QString& text, const QTextCharFormat& format);
  void Clear();
  // Hands what is still waiting to the view now; everything that reads the log calls it first.
  void ShowPending();
  // The whole text, lines ended by '\n'.
  QString Content();
  // As shown at the current width, wrapped lines apart (Windows-1251).
  std::vector<std::string> DisplayLines();
  // A block that only carries on the line of the block before it (see Append).
  static bool ContinuesLine(const QTextBlock& block);

  bool endsInCr = false;  // the last byte appended was CR: an LF right after it ends no other line

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Piece {
    QString text;
    QTextCharFormat format;
    qsizetype shown = 0;  // how much of the text the view has
  };
  void ShowNextSlices();
  void Insert(const QString& text, const QTextCharFormat& format);
  void InsertAtEnd(QTextCursor& end, const QString& text, const QTextCharFormat& format);
  void AppendLongLine(QTextCursor& end, QStringView line, const QTextCharFormat& format);
  bool CutWhereShownLineBegins(QTextBlock block);
  void CutAgainAtWidth();
  void DropOldest();

  std::deque<Piece> pending_;
  qsizetype pendingLength_ = 0;
  QTimer slice_;
  int cutWidth_ = -1;  // the width at which the long lines were last cut
  QTimer recut_;       // after a resize, once the loop is idle
  // Positions of the cuts inside long lines, counted from the start of everything ever appended.
  std::deque<qint64> cuts_;
  qint64 dropped_ = 0;  // characters dropped from the top so far
};

}  // namespace qtui
