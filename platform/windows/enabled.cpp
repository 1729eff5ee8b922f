#include <windows.h>

#include "platform/ui.h"
#include "platform/windows/control.h"

bool win::TakesInput(HWND window) {
  for (; window; window = GetAncestor(window, GA_PARENT))
    if (!IsWindowEnabled(window)) return false;
  return true;
}

void ui::SetEnabled(Control* control, bool enabled) {
  if (!control || !control->Window) return;
  HWND focus = GetFocus();
  const bool focused = !enabled && focus && (focus == control->Window || IsChild(control->Window, focus));
  EnableWindow(control->Window, enabled);
  // The system leaves the focus on the disabled control or nowhere; a dialog passes it on to the next
  // control that can take it.
  if (focused)
    if (Control* next = win::NextInTabOrder(win::TopLevelOf(control), control, false)) SetFocus(next->Window);
}

bool ui::Enabled(Control* control) { return control && control->Window && IsWindowEnabled(control->Window); }
