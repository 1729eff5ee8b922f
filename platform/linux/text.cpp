/*
 * Carries captions and contents between the program's Windows-1251 bytes and the Qt widgets,
 * picking the widget's own setter or getter by the control's kind. Both directions switch over the
 * same kinds, so a new kind needs a case in each. Captions and single-line texts end at the first
 * zero byte, while a memo or rich log is handed the whole string.
 */
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/linux/codepage.h"
#include "platform/linux/colors.h"
#include "platform/linux/control.h"
#include "platform/linux/memo.h"
#include "platform/linux/rich_log.h"

namespace {

// Captions and edit texts are zero-terminated strings to the system.
QString Caption(const std::string& cp1251) { return qtui::FromCp1251(cp1251.substr(0, cp1251.find('\0'))); }

}  // namespace

void ui::SetText(Control* c, const std::string& cp1251) {
  if (!c) return;
  QWidget* w = c->widget;
  // The casts below are unchecked: the kind must match the widget's real class, or the call is
  // undefined.
  switch (c->kind) {
    case Kind::MainWindow:
    case Kind::Panel:
      w->setWindowTitle(Caption(cp1251));
      break;
    case Kind::GroupBox:
      static_cast<QGroupBox*>(w)->setTitle(Caption(cp1251));
      break;
    case Kind::Edit:
      static_cast<QLineEdit*>(w)->setText(Caption(cp1251));
      break;
    case Kind::Label:
      static_cast<QLabel*>(w)->setText(Caption(cp1251));
      qtui::FitToCaption(c);
      break;
    case Kind::Button:
    case Kind::RadioButton:
    case Kind::CheckBox:
      static_cast<QAbstractButton*>(w)->setText(Caption(cp1251));
      break;
    case Kind::Memo:
      qtui::SetMemoText(c, cp1251);
      break;
    case Kind::RichEdit:
      // Appending only adds at the end, so the old text goes first; the new text takes the
      // palette's text colour.
      RichClear(c);
      RichAppend(c, cp1251, qtui::ReferenceOfColor(w->palette().color(QPalette::Text)), 0);
      break;
  }
}

std::string ui::Text(Control* c) {
  if (!c) return std::string();
  QWidget* w = c->widget;
  switch (c->kind) {
    case Kind::MainWindow:
    case Kind::Panel:
      return qtui::ToCp1251(w->windowTitle());
    case Kind::GroupBox:
      return qtui::ToCp1251(static_cast<QGroupBox*>(w)->title());
    case Kind::Edit:
      return qtui::ToCp1251(static_cast<QLineEdit*>(w)->text());
    case Kind::Label:
      return qtui::ToCp1251(static_cast<QLabel*>(w)->text());
    case Kind::Button:
    case Kind::RadioButton:
    case Kind::CheckBox:
      return qtui::ToCp1251(static_cast<QAbstractButton*>(w)->text());
    case Kind::Memo:
      return qtui::MemoText(c);
    case Kind::RichEdit:
      // Line ends leave as CR LF: "a\nb" is answered as "a\r\nb".
      return qtui::ToCp1251(static_cast<qtui::RichLog*>(w)->Content().replace(u'\n', QStringLiteral("\r\n")));
  }
  // Reached only if the kind holds none of the enumerators.
  return std::string();
}
