#pragma once
// The native control of each kind: its window class and the styles it is made with.
#include <windows.h>

#include "platform/ui.h"

namespace win {

struct NativeKind {
  const wchar_t* ClassName;
  DWORD Style;
  DWORD ExStyle;
};

NativeKind NativeKindOf(ui::Kind kind);

}  // namespace win
