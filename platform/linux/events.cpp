#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>

#include "platform/linux/control.h"
#include "platform/linux/keys.h"
#include "platform/linux/memo.h"

namespace {

// The control a key press is for: the one with the focus in its window, or the window itself when no
// control has it. A key a control leaves unhandled goes on to its parents, which must not report it.
bool IsKeyTarget(const ui::Control* c) {
  QWidget* w = c->widget;
  QWidget* focus = w->window()->focusWidget();
  return focus ? focus == w : w->isWindow();
}

// Group boxes around the control hear of the key first, innermost first; then the control itself.
// Answers false when the control went away meanwhile.
bool ReportKey(ui::Control* c, int vk) {
  const Lifetime::Guard alive(c->life);
  for (ui::Control* p = c->parent; p; p = p->parent) {
    if (p->kind != ui::Kind::GroupBox || !p->events) continue;
    const Lifetime::Guard boxAlive(p->life);
    qtui::Deliver([&] { p->events->KeyDown(vk); });
    if (!alive.Alive()) return false;
    if (!boxAlive.Alive()) break;
  }
  if (c->events) qtui::Deliver([&] { c->events->KeyDown(vk); });
  return alive.Alive();
}

bool IsEnter(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

// The memo breaks the line for Shift+Enter as for Enter, as the system's edit does; the toolkit would
// put a line separator inside the paragraph.
void BreakLine(qtui::MemoView* memo) {
  memo->ShowPending();
  if (memo->isReadOnly()) return;
  QTextCursor cursor = memo->textCursor();
  cursor.removeSelectedText();
  cursor.insertBlock();
  memo->setTextCursor(cursor);
  memo->ensureCursorVisible();
}

// What the key does besides being reported; true when it is used up here.
bool HandleKey(ui::Control* c, const QKeyEvent& e, int vk) {
  const Qt::KeyboardModifiers mods = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (vk == ui::VkF4 && mods == Qt::AltModifier) {
    ui::Control* window = c;
    while (window->parent) window = window->parent;
    ui::Close(window);
    return true;
  }
  if (vk == ui::VkTab && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
    return qtui::MoveFocus(c, !(mods & Qt::ShiftModifier) && e.key() != Qt::Key_Backtab);
  if (IsEnter(e) && c->kind == ui::Kind::Edit) return true;  // no default button, no beep
  if (IsEnter(e) && c->kind == ui::Kind::Memo && mods == Qt::ShiftModifier) {
    BreakLine(static_cast<qtui::MemoView*>(c->widget));
    return true;
  }
  return false;
}

bool OnKeyPress(ui::Control* c, QKeyEvent& e) {
  if (!IsKeyTarget(c) || !c->widget->isEnabled()) return false;
  const int vk = qtui::VirtualKeyOf(e);
  if (vk && !ReportKey(c, vk)) return true;
  return HandleKey(c, e, vk);
}

bool OnClose(ui::Control* c, QCloseEvent& e) {
  bool allowed = true;
  const Lifetime::Guard alive(c->life);
  if (c->events) qtui::Deliver([&] { allowed = c->events->CloseQuery(); });
  if (!alive.Alive()) return true;
  if (!allowed) {
    e.ignore();
    return true;
  }
  c->closed = true;
  if (c == qtui::MainWindow()) qtui::EndMessageLoop();
  return false;
}

void OnShow(ui::Control* c) {
  c->closed = false;
  if (c->shownBefore) return;
  c->shownBefore = true;
  if (c->events) qtui::Deliver([&] { c->events->Shown(); });
}

class InputFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    ui::Control* c = qtui::ControlOf(watched);
    if (!c) return false;
    const bool onWidget = watched == c->widget;
    switch (event->type()) {
      case QEvent::KeyPress:
        return onWidget && OnKeyPress(c, static_cast<QKeyEvent&>(*event));
      case QEvent::MouseButtonDblClick:
        if (c->kind == ui::Kind::RichEdit && c->widget->isEnabled() && c->events)
          qtui::Deliver([&] { c->events->DoubleClick(); });
        return false;
      case QEvent::Close:
        return onWidget && c->kind == ui::Kind::MainWindow && OnClose(c, static_cast<QCloseEvent&>(*event));
      case QEvent::Show:
        if (onWidget && c->kind == ui::Kind::MainWindow) OnShow(c);
        return false;
      case QEvent::Resize:
        // Children change size only through the library; a window also when the user drags its frame.
        if (onWidget && c->kind == ui::Kind::MainWindow) qtui::Deliver([&] { qtui::NotifyResized(c); });
        return false;
      default:
        return false;
    }
  }
};

}  // namespace

void qtui::WatchInput(ui::Control* c) {
  static InputFilter* filter = new InputFilter;
  c->widget->installEventFilter(filter);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(c->widget)) area->viewport()->installEventFilter(filter);
}

unsigned ui::ModifierState() {
  const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
  unsigned mods = 0;
  if (held & Qt::ShiftModifier) mods |= ModShift;
  if (held & Qt::ControlModifier) mods |= ModCtrl;
  if (held & Qt::AltModifier) mods |= ModAlt;
  return mods;
}
