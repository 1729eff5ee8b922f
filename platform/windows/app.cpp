#include <windows.h>
#include <commctrl.h>

#include "platform/ui.h"

void ui::InitApplication(int, char**) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
}
