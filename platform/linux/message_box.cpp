#include <QMessageBox>

#include "platform/linux/codepage.h"
#include "platform/linux/control.h"

namespace {

QMessageBox::Icon IconOf(ui::BoxIcon icon) {
  switch (icon) {
    case ui::BoxIcon::Information:
      return QMessageBox::Information;
    case ui::BoxIcon::Error:
      return QMessageBox::Critical;
    default:
      return QMessageBox::NoIcon;
  }
}

// The system's box breaks a line once at CR LF and at LF CR alike, and at a lone CR or LF; the
// toolkit would break twice at LF CR.
QString WithSystemLineBreaks(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') {
      shown += c;
      continue;
    }
    shown += u'\n';
    if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c) ++i;
  }
  return shown;
}

}  // namespace

void ui::MessageBox(Control* owner, const std::string& text, const std::string& caption, BoxIcon icon, bool taskModal) {
  QWidget* parent = owner ? owner->widget->window() : nullptr;
  QMessageBox box(IconOf(icon), qtui::FromCp1251(caption), WithSystemLineBreaks(qtui::FromCp1251(text)),
                  QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  // Task-modal, or without an owner, the box holds up every window of the program.
  box.setWindowModality(taskModal || !parent ? Qt::ApplicationModal : Qt::WindowModal);
  box.exec();
}
