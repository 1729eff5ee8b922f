#pragma once
// The received-data log: a read-only text view with character formats, kept cheap to append to.
#include <QPlainTextEdit>
#include <QTextCharFormat>

class RichLog : public QPlainTextEdit {
 public:
  explicit RichLog(QWidget* parent);

  // Appends at the end and shows the end; '\n' ends a line.
  void Append(const QString& text, const QTextCharFormat& format);
  void Clear();
  // The whole text, lines ended by '\n'.
  QString Content() const;
  // A block that only carries on the line of the block before it (see Append).
  static bool ContinuesLine(const QTextBlock& block);

  bool endsInCr = false;  // the last byte appended was CR: an LF right after it ends no other line

 protected:
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void InsertAtEnd(QTextCursor& end, QString& text, const QTextCharFormat& format);  // and empties text
  void AppendLongLine(QTextCursor& end, QString line, const QTextCharFormat& format);
  void SplitLastBlock();
  void DropOldest();
};
