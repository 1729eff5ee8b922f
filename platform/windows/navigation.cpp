/*
 * Finds the control that takes the focus next. The tree under a window is flattened into one list,
 * each parent before its children, and NextInTabOrder walks it from the current control, wrapping
 * at the end, to the first that can take the focus.
 */
#include <windows.h>

#include <algorithm>

#include "platform/ui.h"
#include "platform/windows/control.h"

namespace {

// Depth first, siblings by tab order and then by creation.
void CollectInTabOrder(ui::Control* parent, std::vector<ui::Control*>& order) {
  std::vector<ui::Control*> children = parent->Children;
  std::stable_sort(children.begin(), children.end(), [](const ui::Control* a, const ui::Control* b) {
    return a->TabOrder != b->TabOrder ? a->TabOrder < b->TabOrder : a->Serial < b->Serial;
  });
  for (ui::Control* child : children) {
    order.push_back(child);
    CollectInTabOrder(child, order);
  }
}

bool CanTakeFocus(const ui::Control* control) {
  return ui::IsTabStop(control->Kind) && IsWindowVisible(control->Window) && win::TakesInput(control->Window);
}

}  // namespace

ui::Control* win::NextInTabOrder(ui::Control* window, ui::Control* from, bool backwards) {
  std::vector<ui::Control*> order;
  CollectInTabOrder(window, order);
  if (backwards) std::reverse(order.begin(), order.end());
  auto at = std::find(order.begin(), order.end(), from);
  size_t start = at == order.end() ? order.size() : size_t(at - order.begin());
  // From index 2 of 3 the steps try 0, 1 and then 2 itself, so a lone candidate gets the focus
  // back. An empty list never enters the loop, which keeps the remainder from dividing by zero.
  for (size_t step = 1; step <= order.size(); ++step) {
    ui::Control* candidate = order[(start + step) % order.size()];
    if (CanTakeFocus(candidate)) return candidate;
  }
  return nullptr;
}

void ui::SetTabOrder(Control* control, int order) {
  if (control) control->TabOrder = order;
}

void ui::EnableKeyboardNavigation(Control* window) {
  if (window) win::TopLevelOf(window)->KeyboardNavigation = true;
}
