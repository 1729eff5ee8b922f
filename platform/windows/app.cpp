#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include "platform/ui.h"
#include "platform/windows/control.h"

void ui::InitApplication(int, char**) {
  // The rich-edit log's object callback needs OLE on this thread.
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  win::RegisterWindowClasses();
}
