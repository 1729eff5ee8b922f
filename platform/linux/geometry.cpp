#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QResizeEvent>
#include <algorithm>

#include "platform/linux/control.h"

namespace {

// A label is always as large as its caption, so the caption is never clipped.
QSize SizeFor(const ui::Control* c, QSize requested) {
  return c->kind == ui::Kind::Label ? c->widget->sizeHint() : requested;
}

}  // namespace

namespace qtui {

void NotifyResized(ui::Control* c) {
  const QSize size = c->widget->size();
  if (size == c->reportedSize) return;
  c->reportedSize = size;
  const Lifetime::Guard alive(c->life);
  const std::vector<ui::Hook*> hooks = c->hooks;
  for (ui::Hook* hook : hooks) {
    // A hook may remove another one, or the control itself, while they are being told.
    if (!alive.Alive()) return;
    if (std::find(c->hooks.begin(), c->hooks.end(), hook) != c->hooks.end()) hook->Resized(c);
  }
}

void FitToCaption(ui::Control* c) {
  if (c->kind != ui::Kind::Label) return;
  c->widget->resize(c->widget->sizeHint());
  NotifyResized(c);
}

void LayOutWhileHidden(ui::Control* c) {
  auto* area = qobject_cast<QAbstractScrollArea*>(c->widget);
  if (!area || area->isVisible()) return;
  // An old size that matches no size makes the control place its viewport and lay out its text again.
  QResizeEvent outer(area->size(), QSize(-1, -1));
  QCoreApplication::sendEvent(area, &outer);
  QResizeEvent inner(area->viewport()->size(), QSize(-1, -1));
  QCoreApplication::sendEvent(area->viewport(), &inner);
}

void ApplySizeLimits(ui::Control* window) {
  ui::Hook::Limits limits;
  const std::vector<ui::Hook*> hooks = window->hooks;
  for (ui::Hook* hook : hooks) hook->LimitSize(window, limits);
  // The toolkit grows a window that is now below its minimum.
  window->widget->setMinimumSize(std::max(0, limits.MinWidth), std::max(0, limits.MinHeight));
  NotifyResized(window);
}

}  // namespace qtui

void ui::SetBounds(Control* c, const Rect& r) {
  if (!c) return;
  const QSize size = SizeFor(c, QSize(std::max(0, r.Width), std::max(0, r.Height)));
  c->widget->setGeometry(QRect(QPoint(r.Left, r.Top), size));
  qtui::LayOutWhileHidden(c);
  qtui::NotifyResized(c);
}

ui::Rect ui::Bounds(Control* c) {
  if (!c) return {};
  const QRect g = c->widget->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

void ui::ClientSize(Control* c, int& width, int& height) {
  width = height = 0;
  if (!c) return;
  width = c->widget->width();
  height = c->widget->height();
}
