/*
 * Settles the text, shows the box, with a null owner when there is no main form, and raises the
 * result last.
 */
#include "elements/hiMessage.h"

#include "elements/hiMainForm.h"
#include "elements/take.h"

void THIMessage::doMessage(TData& value, uint16_t) {
  std::string text = TakeText(value, TextPoint, Text);
  THIMainForm* owner = ApplicationMainForm();
  ui::MessageBox(owner ? owner->Handle() : nullptr, text, Caption, Icon, false);
  FireInteger(EventResult, 1);
}
