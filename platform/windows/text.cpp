#include <windows.h>

#include "platform/ui.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"

void ui::SetText(Control* control, const std::string& cp1251) {
  if (!control || !control->Window) return;
  if (control->Kind == Kind::RichEdit) {
    // The log's text is what it was given to show, in the text colour of its font.
    RichClear(control);
    RichAppend(control, cp1251, control->TextColor, 0);
    return;
  }
  if (control->Kind == Kind::Memo) {
    win::ReplaceMemoText(control, cp1251);
    return;
  }
  control->SettingText = true;
  SetWindowTextW(control->Window, win::WideFrom1251(cp1251).c_str());
  control->SettingText = false;
  win::FitToCaption(control);
}

std::string ui::Text(Control* control) {
  if (!control || !control->Window) return {};
  return win::Cp1251FromWide(win::WindowText(control->Window));
}
