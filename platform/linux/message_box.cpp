#include <QMessageBox>

#include "platform/linux/codepage.h"
#include "platform/linux/control.h"

namespace {

QMessageBox::Icon IconOf(ui::BoxIcon icon) {
  switch (icon) {
    case ui::BoxIcon::Information: return QMessageBox::Information;
    case ui::BoxIcon::Error: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

void ui::MessageBox(Control* owner, const std::string& text, const std::string& caption, BoxIcon icon,
                    bool taskModal) {
  QWidget* parent = owner ? owner->widget->window() : nullptr;
  QMessageBox box(IconOf(icon), FromCp1251(caption), FromCp1251(text), QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  // Task-modal, or without an owner, the box holds up every window of the program.
  box.setWindowModality(taskModal || !parent ? Qt::ApplicationModal : Qt::WindowModal);
  box.exec();
}
