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

const QEvent::Type BacklogDue = QEvent::Type(QEvent::registerEventType());

// What waits held back besides input: handled at the first turn of the loop after the last of them,
// since a wait that begins before that turn holds it on.
class Backlog : public QObject {
 public:
  std::vector<QPointer<QWidget>> Resized, CloseAsked;

  static Backlog& Instance() {
    static Backlog* backlog = new Backlog;  // lives as long as the application's loop
    return *backlog;
  }
  static void Note(std::vector<QPointer<QWidget>>& list, QWidget* window) {
    if (std::find(list.begin(), list.end(), window) == list.end()) list.emplace_back(window);
  }
  void PostDue() { QCoreApplication::postEvent(this, new QEvent(BacklogDue)); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != BacklogDue) return QObject::event(e);
    const std::vector<QPointer<QWidget>> resized = std::exchange(Resized, {});
    const std::vector<QPointer<QWidget>> closeAsked = std::exchange(CloseAsked, {});
    for (const QPointer<QWidget>& window : resized)
      if (window) CatchUpResize(window);
    for (const QPointer<QWidget>& window : closeAsked)
      if (window) window->close();
    return true;
  }
};

// The window system's input stays in its queue, and the timers wait (the loop is told so). What
// still comes through is held here: the socket notifiers' news, a close request, the main window's
// resize (its hooks move the controls), input posted to a window, and what an earlier wait held.
class Holding : public QObject {
 public:
  Holding() {
    QCoreApplication::instance()->installEventFilter(this);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~Holding() override {
    QGuiApplication::restoreOverrideCursor();
    QCoreApplication::instance()->removeEventFilter(this);
    // Handled at the next turn of the loop, after the call that waited has returned: the input first,
    // in its order, then the rest.
    for (auto& [receiver, event] : input_) {
      if (receiver) QCoreApplication::postEvent(receiver, event.release());
    }
    Backlog& backlog = Backlog::Instance();
    if (backlogHeld_ || !backlog.Resized.empty() || !backlog.CloseAsked.empty()) backlog.PostDue();
  }
  Holding(const Holding&) = delete;
  Holding& operator=(const Holding&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::SockAct || event->type() == QEvent::SockClose) {
      return true;  // the descriptor stays ready, so the notifier tells again after the wait
    }
    if (event->type() == BacklogDue) {
      backlogHeld_ = true;
      return true;
    }
    if (event->isInputEvent()) {
      input_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
      return true;
    }
    const ui::Control* c = qtui::ControlOf(watched);
    if (!c || c->widget != watched || c->kind != ui::Kind::MainWindow) return false;
    auto* window = static_cast<QWidget*>(watched);
    Backlog& backlog = Backlog::Instance();
    if (event->type() == QEvent::Close) {
      event->ignore();  // the window stays until the request is handled
      backlog.Note(backlog.CloseAsked, window);
      return true;
    }
    if (event->type() == QEvent::Resize) {
      backlog.Note(backlog.Resized, window);  // the window takes its new size; the hooks hear of it afterwards
      return true;
    }
    return false;
  }

 private:
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> input_;  // in order of arrival
  bool backlogHeld_ = false;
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
