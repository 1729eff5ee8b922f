#include "platform/windows/control_kinds.h"

#include <richedit.h>

#include "platform/windows/control.h"
#include "platform/windows/rich_edit_class.h"

win::NativeKind win::NativeKindOf(ui::Kind kind) {
  constexpr DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
  constexpr DWORD container = child | WS_CLIPCHILDREN;
  switch (kind) {
    case ui::Kind::MainWindow:
      return {MainWindowClass, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0};
    case ui::Kind::Panel:
      return {PanelClass, container, 0};
    case ui::Kind::GroupBox:
      return {GroupBoxClass, container, 0};
    case ui::Kind::Edit:
      return {L"EDIT", child | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ui::Kind::Label:
      return {L"STATIC", child | SS_LEFT | SS_NOPREFIX, 0};
    case ui::Kind::Button:
      return {L"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ui::Kind::RadioButton:
      return {L"BUTTON", child | WS_TABSTOP | BS_RADIOBUTTON, 0};
    case ui::Kind::CheckBox:
      return {L"BUTTON", child | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case ui::Kind::Memo:
      return {L"EDIT", child | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL,
              WS_EX_CLIENTEDGE};
    case ui::Kind::RichEdit:
      // The scroll bar stays (disabled while nothing scrolls), so the width at which the log's lines
      // wrap, and so where its long lines are cut, does not change as the text grows.
      return {RichEditClass(),
              child | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_NOHIDESEL |
                  ES_DISABLENOSCROLL,
              WS_EX_CLIENTEDGE};
  }
  return {PanelClass, container, 0};
}
