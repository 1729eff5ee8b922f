#include <algorithm>

#include "platform/linux/control.h"

namespace {

// Every control of the window in tab order: siblings by their order (equal ones as created), each
// container followed by what it holds.
void CollectInTabOrder(ui::Control* c, std::vector<ui::Control*>& order) {
  order.push_back(c);
  std::vector<ui::Control*> children = c->children;
  std::stable_sort(children.begin(), children.end(),
                   [](const ui::Control* a, const ui::Control* b) { return a->tabOrder < b->tabOrder; });
  for (ui::Control* child : children) CollectInTabOrder(child, order);
}

ui::Control* WindowOf(ui::Control* c) {
  while (c->parent) c = c->parent;
  return c;
}

}  // namespace

void ui::SetTabOrder(Control* c, int order) {
  if (c) c->tabOrder = order;
}

void ui::EnableKeyboardNavigation(Control* window) {
  if (window) WindowOf(window)->navigation = true;
}

ui::Control* qtui::NextInTabOrder(ui::Control* from, bool forward) {
  std::vector<ui::Control*> order;
  CollectInTabOrder(WindowOf(from), order);
  if (!forward) std::reverse(order.begin(), order.end());
  const auto at = std::find(order.begin(), order.end(), from);
  const size_t start = static_cast<size_t>(at - order.begin());
  // Enabled and shown, with every parent: what the user could reach with the mouse.
  for (size_t step = 1; step <= order.size(); ++step) {
    ui::Control* next = order[(start + step) % order.size()];
    if (ui::IsTabStop(next->kind) && qtui::TakesInput(next) && next->widget->isVisible()) return next;
  }
  return nullptr;
}

bool qtui::MoveFocus(ui::Control* from, bool forward) {
  if (!WindowOf(from)->navigation) return false;
  if (ui::Control* next = NextInTabOrder(from, forward))
    next->widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;  // nothing to go to: the key is spent all the same
}
