#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>

#include "platform/ui_test.h"

namespace {

using Answer = std::function<void(const std::string& caption, const std::string& text)>;

bool IsLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// The line breaks the box's text makes of each run of CR and LF, counted in the paragraphs the
// toolkit lays out for that run between two letters, as the box's selectable text does.
QString WithShownLineBreaks(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size();) {
    if (!IsLineEnd(text[i])) {
      shown += text[i++];
      continue;
    }
    qsizetype end = i;
    while (end < text.size() && IsLineEnd(text[end])) ++end;
    QTextDocument probe;
    probe.setPlainText(u'x' + text.mid(i, end - i) + u'x');
    shown += QString(probe.blockCount() - 1, u'\n');
    i = end;
  }
  return shown;
}

// Waits for the next message box to be shown, then answers it from inside the box's own loop.
class BoxWatcher : public QObject {
 public:
  Answer answer;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (!box || event->type() != QEvent::Show || !answer) return false;
    Answer now = std::move(answer);
    answer = nullptr;
    QPointer<QMessageBox> shown(box);
    QMetaObject::invokeMethod(
        box,
        [shown, now] {
          if (!shown) return;
          now(shown->windowTitle().toStdString(), WithShownLineBreaks(shown->text()).toStdString());
          if (!shown) return;
          QAbstractButton* button = shown->defaultButton();
          if (!button) button = shown->button(QMessageBox::Ok);
          if (button)
            button->click();
          else
            shown->reject();
        },
        Qt::QueuedConnection);
    return false;
  }
};

}  // namespace

void ui_test::AnswerNextMessageBox(Answer answer) {
  static BoxWatcher* watcher = [] {
    auto* w = new BoxWatcher;
    qApp->installEventFilter(w);
    return w;
  }();
  watcher->answer = std::move(answer);
}
