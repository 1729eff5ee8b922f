#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/ui_test.h"

namespace {

using Answer = std::function<void(const std::string& caption, const std::string& text)>;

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
          now(shown->windowTitle().toStdString(), shown->text().toStdString());
          if (!shown) return;
          QAbstractButton* button = shown->defaultButton();
          if (!button) button = shown->button(QMessageBox::Ok);
          if (button) button->click();
          else shown->reject();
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
