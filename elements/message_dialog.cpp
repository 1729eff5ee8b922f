/*
 * Works in three steps: settle the text, block in the box, then fire the fixed result.
 */
#include "elements/message_dialog.h"

#include "elements/main_window.h"
#include "elements/take.h"

void MessageDialog::Show(Value& value, uint16_t) {
  std::string text = TakeText(value, TextPoint, Text);
  MainWindow* owner = ApplicationMainWindow();
  ui::MessageBox(owner ? owner->Handle() : nullptr, text, Caption, Icon, false);
  FireInteger(OnResult, 1);
}
