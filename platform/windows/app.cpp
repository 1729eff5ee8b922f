#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "platform/ui.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"

void ui::InitApplication(int, char**) {
  // The rich-edit log's object callback needs OLE on this thread.
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  win::RegisterWindowClasses();
}

void ui::FatalFault(const std::string& message) {
  // No caption of its own: the system's default title stands.
  ::MessageBoxW(nullptr, win::WideFrom1251(message).c_str(), nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(1);
}
