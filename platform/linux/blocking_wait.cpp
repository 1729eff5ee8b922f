#include "platform/blocking_wait.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/linux/control.h"

namespace {

// The longest a repaint waits for the call's next look.
constexpr int SliceMs = 20;

void CatchUpResize(QWidget* window) {
  if (ui::Control* c = qtui::ControlOf(window)) qtui::Deliver([&] { qtui::NotifyResized(c); });
}

// The window system's input stays in its queue, and the timers wait (the loop is told so). What
// still comes through is held here: the socket notifiers' news, a close request, the main window's
// resize (its hooks move the controls), and input posted to a window.
class Holding : public QObject {
 public:
  Holding() {
    QCoreApplication::instance()->installEventFilter(this);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~Holding() override {
    QGuiApplication::restoreOverrideCursor();
    QCoreApplication::instance()->removeEventFilter(this);
    // Handled at the next turn of the loop, after the call that waited has returned.
    for (auto& [receiver, event] : input_) {
      if (receiver) QCoreApplication::postEvent(receiver, event.release());
    }
    for (const QPointer<QWidget>& window : resized_) {
      if (window)
        QMetaObject::invokeMethod(
            window, [window] { CatchUpResize(window); }, Qt::QueuedConnection);
    }
    for (const QPointer<QWidget>& window : closeAsked_) {
      if (window)
        QMetaObject::invokeMethod(
            window, [window] { window->close(); }, Qt::QueuedConnection);
    }
  }
  Holding(const Holding&) = delete;
  Holding& operator=(const Holding&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::SockAct || event->type() == QEvent::SockClose) {
      return true;  // the descriptor stays ready, so the notifier tells again after the wait
    }
    if (event->isInputEvent()) {
      input_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
      return true;
    }
    const ui::Control* c = qtui::ControlOf(watched);
    if (!c || c->widget != watched || c->kind != ui::Kind::MainWindow) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Close) {
      event->ignore();  // the window stays until the request is handled
      Note(closeAsked_, window);
      return true;
    }
    if (event->type() == QEvent::Resize) {
      Note(resized_, window);  // the window takes its new size; the hooks hear of it afterwards
      return true;
    }
    return false;
  }

 private:
  static void Note(std::vector<QPointer<QWidget>>& list, QWidget* window) {
    if (std::find(list.begin(), list.end(), window) == list.end()) list.emplace_back(window);
  }

  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> input_;  // in order of arrival
  std::vector<QPointer<QWidget>> resized_, closeAsked_;
};

void Repaint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers); }

}  // namespace

bool blocking_wait::Until(const std::function<bool(int waitMs)>& ended, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  if (ended(std::min(timeoutMs, QuickMs))) return true;
  std::unique_ptr<Holding> holding;
  if (QCoreApplication::instance()) {
    holding = std::make_unique<Holding>();
    Repaint();  // the cursor and what changed just before the call show at once
  }
  for (;;) {
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0) return false;
    if (ended(int(std::min<qint64>(left, SliceMs)))) return true;
    if (holding) Repaint();
  }
}
