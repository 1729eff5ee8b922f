/*
 * Makes and destroys controls, each a record paired with a toolkit widget, and maintains the
 * lookup from a widget back to its record. Create links a record to its parent, registers it and
 * starts watching its input; Destroy takes this apart, children first. The depth counted by
 * DispatchScope decides whether Destroy deletes the widget at once or leaves it to the event loop.
 */
#include "platform/linux/control.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <algorithm>

namespace {

QHash<const QObject*, ui::Control*>& Registry() {
  static QHash<const QObject*, ui::Control*> registry;
  return registry;
}

ui::Control* mainWindow = nullptr;
// A count, not a flag, because deliveries nest: when an inner one ends, 2 drops to 1 and
// InDispatch still holds.
int dispatchDepth = 0;

// Scrolling controls receive their mouse input on the viewport.
QWidget* ViewportOf(QWidget* widget) {
  auto* area = qobject_cast<QAbstractScrollArea*>(widget);
  return area ? area->viewport() : nullptr;
}

void Register(ui::Control* c) {
  Registry().insert(c->widget, c);
  if (QWidget* viewport = ViewportOf(c->widget)) Registry().insert(viewport, c);
}

void Unregister(ui::Control* c) {
  Registry().remove(c->widget);
  if (QWidget* viewport = ViewportOf(c->widget)) Registry().remove(viewport);
}

}  // namespace

namespace qtui {

ui::Control* ControlOf(const QObject* object) { return object ? Registry().value(object, nullptr) : nullptr; }

ui::Control* MainWindow() { return mainWindow; }

DispatchScope::DispatchScope() { ++dispatchDepth; }
DispatchScope::~DispatchScope() { --dispatchDepth; }
bool InDispatch() { return dispatchDepth > 0; }

}  // namespace qtui

ui::Control* ui::Create(Kind kind, Control* parent, Events* events) {
  // Only a main window stands alone; any other control lives inside one.
  if ((kind == Kind::MainWindow) != (parent == nullptr)) return nullptr;
  auto* c = new Control;
  c->kind = kind;
  c->events = events;
  c->parent = parent;
  c->widget = qtui::MakeWidget(c, parent ? parent->widget : nullptr);
  c->widget->hide();
  c->reportedSize = c->widget->size();
  if (parent) parent->children.push_back(c);
  if (kind == Kind::MainWindow && !mainWindow) mainWindow = c;
  Register(c);
  qtui::WatchInput(c);
  return c;
}

void ui::Destroy(Control* c) {
  if (!c) return;
  while (!c->children.empty()) Destroy(c->children.back());
  if (c->parent) {
    auto& siblings = c->parent->children;
    // This removal also ends the loop over children in the parent's own Destroy: each nested call
    // shortens the list by one.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), c), siblings.end());
  }
  if (mainWindow == c) {
    mainWindow = nullptr;
    qtui::EndMessageLoop();
  }
  // Needs the widget still alive, since the viewport is found through it; afterwards late events
  // find no control and are passed over.
  Unregister(c);
  c->events = nullptr;
  c->hooks.clear();
  QWidget* widget = c->widget;
  delete c;
  // Element code may be running inside this widget's own event handling: it goes once that is over.
  if (qtui::InDispatch()) {
    widget->hide();
    widget->deleteLater();
  } else {
    delete widget;
  }
}

void ui::AddHook(Control* c, Hook* hook) {
  if (!c || !hook || std::find(c->hooks.begin(), c->hooks.end(), hook) != c->hooks.end()) return;
  c->hooks.push_back(hook);
  if (c->kind == Kind::MainWindow) qtui::ApplySizeLimits(c);
}

void ui::RemoveHook(Control* c, Hook* hook) {
  if (!c) return;
  auto found = std::find(c->hooks.begin(), c->hooks.end(), hook);
  if (found == c->hooks.end()) return;
  c->hooks.erase(found);
  // The limits come from the hooks, so the minimum size is worked out again without this one.
  if (c->kind == Kind::MainWindow) qtui::ApplySizeLimits(c);
}
