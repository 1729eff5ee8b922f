#include <QApplication>
#include <QEvent>

#include "platform/linux/control.h"

namespace {

bool IsContainer(ui::Kind kind) {
  return kind == ui::Kind::MainWindow || kind == ui::Kind::Panel || kind == ui::Kind::GroupBox;
}

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
      return true;
    default:
      return false;
  }
}

// Whether the widget lies in a disabled container, counting the container itself.
bool InsideContainerOff(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (const ui::Control* c = qtui::ControlOf(w); c && c->inputOff) return true;
  return false;
}

// Input for anything inside a disabled container goes nowhere, as the system gives none to the
// children of a disabled window.
class ContainerInputBlock : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    return IsInput(event->type()) && watched->isWidgetType() && InsideContainerOff(static_cast<QWidget*>(watched));
  }
};

// Whether the focus of the control's window is on the control or inside it.
bool HoldsFocus(const ui::Control* c) {
  QWidget* focus = c->widget->window()->focusWidget();
  return focus && (focus == c->widget || c->widget->isAncestorOf(focus));
}

// The focus of a control just disabled goes on to the next control that can take it, as a dialog
// passes it on; the toolkit would only look along its own focus chain, and leave it nowhere.
void PassFocusOn(ui::Control* from) {
  QWidget* focus = from->widget->window()->focusWidget();
  if (focus) focus->clearFocus();
  if (ui::Control* next = qtui::NextInTabOrder(from, true)) next->widget->setFocus(Qt::TabFocusReason);
}

}  // namespace

// The system disables a control for input and draws it greyed; a disabled window takes its children
// out of input too, but neither it nor they are drawn otherwise. The toolkit would grey all of them,
// so a container is never disabled in its sense: it only keeps input away from what it holds.
void ui::SetEnabled(Control* c, bool enabled) {
  if (!c) return;
  const bool focused = !enabled && HoldsFocus(c);
  if (!IsContainer(c->kind)) {
    c->widget->setEnabled(enabled);
    if (focused) PassFocusOn(c);
    return;
  }
  static ContainerInputBlock* block = [] {
    auto* filter = new ContainerInputBlock;
    qApp->installEventFilter(filter);
    return filter;
  }();
  (void)block;
  if (c->inputOff == !enabled) return;
  c->inputOff = !enabled;
  if (focused) PassFocusOn(c);
}

// The control's own state, as the system keeps it, whatever its parents' state.
bool ui::Enabled(Control* c) {
  if (!c) return false;
  return IsContainer(c->kind) ? !c->inputOff : !c->widget->testAttribute(Qt::WA_ForceDisabled);
}

bool qtui::TakesInput(const ui::Control* c) {
  if (!c->widget->isEnabled()) return false;
  for (; c; c = c->parent)
    if (c->inputOff) return false;
  return true;
}
