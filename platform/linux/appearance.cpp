#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLineEdit>

#include "platform/linux/codepage.h"
#include "platform/linux/colors.h"
#include "platform/linux/control.h"

namespace {

bool IsTextInput(ui::Kind kind) {
  return kind == ui::Kind::Edit || kind == ui::Kind::Memo || kind == ui::Kind::RichEdit;
}

struct FrameLook {
  QFrame::Shape Shape;
  QFrame::Shadow Shadow;
  int LineWidth;
};

// The system's edges in the toolkit's frame shapes.
FrameLook LookOf(ui::Kind kind, int ctl3d, int edgeStyle) {
  const bool textView = kind == ui::Kind::Memo || kind == ui::Kind::RichEdit;
  if (ctl3d == ui::Ctl3dFlat)
    return textView ? FrameLook{QFrame::Box, QFrame::Plain, 1} : FrameLook{QFrame::NoFrame, QFrame::Plain, 0};
  if (ctl3d != ui::Ctl3dSunken) {
    return textView ? FrameLook{QFrame::StyledPanel, QFrame::Sunken, 1} : FrameLook{QFrame::NoFrame, QFrame::Plain, 0};
  }
  switch (edgeStyle) {
    case ui::EdgeNone:
      return {QFrame::NoFrame, QFrame::Plain, 0};
    case ui::EdgeStatic:
      return {QFrame::Panel, QFrame::Sunken, 1};
    case ui::EdgeDialog:
      return {QFrame::Panel, QFrame::Raised, 3};
    case ui::EdgeDialogClient:
      return {QFrame::Panel, QFrame::Raised, 4};
    default:
      return {QFrame::WinPanel, QFrame::Sunken, 2};
  }
}

}  // namespace

void ui::SetColor(Control* c, SysColor color) {
  if (!c) return;
  const QPalette system = QApplication::palette();
  const QColor face = color == SysColor::ButtonFace ? system.color(QPalette::Button) : system.color(QPalette::Base);
  QWidget* w = c->widget;
  QPalette p = w->palette();
  if (IsTextInput(c->kind)) {
    p.setColor(QPalette::Base, face);
  } else {
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::Button, face);
    w->setAutoFillBackground(true);
  }
  w->setPalette(p);
}

void ui::SetFont(Control* c, const Font& font) {
  if (!c) return;
  const QString family = qtui::FromCp1251(font.Name);
  QFont f(family);
  // Where the system lacks the face, its sans-serif face stands in, narrowed where it has a narrow
  // cut: the designed sizes of the controls were made for the narrow face of the system's own.
  f.setStyleHint(QFont::SansSerif);
  if (!QFontDatabase::hasFamily(family)) f.setStretch(QFont::SemiCondensed);
  f.setPointSize(font.Size > 0 ? font.Size : Font().Size);
  f.setBold(font.Style & StyleBold);
  f.setItalic(font.Style & StyleItalic);
  f.setUnderline(font.Style & StyleUnderline);
  f.setStrikeOut(font.Style & StyleStrikeOut);
  QWidget* w = c->widget;
  w->setFont(f);
  QPalette p = w->palette();
  const QColor ink = qtui::ColorOfReference(font.Color);
  // Disabled controls keep the system's greyed text.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      p.setColor(group, role, ink);
  w->setPalette(p);
  qtui::FitToCaption(c);
}

void ui::SetFrame(Control* c, int ctl3d, int edgeStyle) {
  if (!c) return;
  if (auto* edit = qobject_cast<QLineEdit*>(c->widget)) {
    edit->setFrame(!(ctl3d == Ctl3dSunken && edgeStyle == EdgeNone));
    return;
  }
  // Windows and group boxes keep the frame the window manager or the group box draws.
  if (c->kind == Kind::MainWindow || c->kind == Kind::GroupBox) return;
  auto* frame = qobject_cast<QFrame*>(c->widget);
  if (!frame) return;
  const FrameLook look = LookOf(c->kind, ctl3d, edgeStyle);
  frame->setFrameShape(look.Shape);
  frame->setFrameShadow(look.Shadow);
  frame->setLineWidth(look.LineWidth);
  qtui::LayOutWhileHidden(c);
}
