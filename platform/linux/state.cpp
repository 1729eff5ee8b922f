#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/linux/control.h"

void ui::SetVisible(Control* c, bool visible) {
  if (c) c->widget->setVisible(visible);
}

// The control's own state, as the system keeps it, whatever its parents' state.
bool ui::Visible(Control* c) { return c && !c->widget->isHidden(); }

void ui::SetChecked(Control* c, bool checked) {
  if (!c || (c->kind != Kind::CheckBox && c->kind != Kind::RadioButton)) return;
  auto* button = static_cast<QAbstractButton*>(c->widget);
  // The toolkit keeps one radio button of a group checked; the system lets a program clear them all.
  const bool exclusive = button->autoExclusive();
  if (!checked) button->setAutoExclusive(false);
  button->setChecked(checked);
  button->setAutoExclusive(exclusive);
}

bool ui::Checked(Control* c) {
  return c && (c->kind == Kind::CheckBox || c->kind == Kind::RadioButton) &&
         static_cast<QAbstractButton*>(c->widget)->isChecked();
}

void ui::SetReadOnly(Control* c, bool readOnly) {
  if (!c) return;
  if (c->kind == Kind::Edit) static_cast<QLineEdit*>(c->widget)->setReadOnly(readOnly);
  if (c->kind == Kind::Memo) static_cast<QPlainTextEdit*>(c->widget)->setReadOnly(readOnly);
}

void ui::SetWordWrap(Control* c, bool wrap) {
  if (!c || c->kind != Kind::Memo) return;
  auto* memo = static_cast<QPlainTextEdit*>(c->widget);
  memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  qtui::LayOutWhileHidden(c);
}
