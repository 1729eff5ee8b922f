#include <windows.h>
#undef MessageBox  // the seam's own name, not the system's A/W switch

#include "platform/ui.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"

void ui::MessageBox(Control* owner, const std::string& text, const std::string& caption, BoxIcon icon, bool taskModal) {
  UINT type = MB_OK;
  if (icon == BoxIcon::Information) type |= MB_ICONINFORMATION;
  if (icon == BoxIcon::Error) type |= MB_ICONERROR;
  if (taskModal) type |= MB_TASKMODAL;
  std::wstring wideCaption = win::WideFrom1251(caption);
  // Without a caption of its own the box shows the system's default title.
  ::MessageBoxW(owner ? owner->Window : nullptr, win::WideFrom1251(text).c_str(),
                caption.empty() ? nullptr : wideCaption.c_str(), type);
}
