#include <windows.h>

#include "platform/ui.h"
#include "platform/windows/codepage.h"

void ui::FatalFault(const std::string& message) {
  // No caption of its own: the system's default title stands.
  ::MessageBoxW(nullptr, win::WideFrom1251(message).c_str(), nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(1);
}
