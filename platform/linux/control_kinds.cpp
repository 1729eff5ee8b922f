#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

#include "platform/linux/control.h"
#include "platform/linux/memo.h"
#include "platform/linux/rich_log.h"

namespace {

// Raises an event of the control `widget` belongs to, unless it is gone.
template <class Raise>
void RaiseFor(QWidget* widget, Raise raise) {
  ui::Control* c = qtui::ControlOf(widget);
  if (!c || !c->events) return;
  qtui::Deliver([&] { raise(c); });
}

void RaiseClick(ui::Control* c) { c->events->Click(); }
void RaiseTextChanged(ui::Control* c) {
  if (!c->settingText) c->events->TextChanged();
}

// The selection stays visible when the control loses the focus.
void KeepSelectionVisible(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  w->setPalette(p);
}

// Both text views wrap at their width and scroll only vertically.
void WrapAtWidth(QPlainTextEdit* view) {
  view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  KeepSelectionVisible(view);
}

// The system's check boxes and radio buttons take a click anywhere on them, not only on the mark and
// the caption.
template <class Button>
class WholeAreaButton : public Button {
 public:
  using Button::Button;

 protected:
  bool hitButton(const QPoint& at) const override { return this->rect().contains(at); }
};

template <class Button>
Button* MakeButton(QWidget* parent) {
  auto* button = new Button(parent);
  QObject::connect(button, &QAbstractButton::clicked, button, [button] { RaiseFor(button, RaiseClick); });
  return button;
}

QWidget* MakeMemo(QWidget* parent) {
  auto* memo = new qtui::MemoView(parent);
  WrapAtWidth(memo);
  // The scroll bar never comes and goes, so the lines do not re-wrap when the text grows.
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] { RaiseFor(memo, RaiseTextChanged); });
  return memo;
}

QWidget* MakeRichLog(QWidget* parent) {
  auto* log = new qtui::RichLog(parent);
  WrapAtWidth(log);
  log->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return log;
}

}  // namespace

QWidget* qtui::MakeWidget(ui::Control* c, QWidget* parent) {
  QWidget* w = nullptr;
  switch (c->kind) {
    case ui::Kind::MainWindow:
      w = new QWidget(nullptr, Qt::Window);
      break;
    case ui::Kind::Panel:
      w = new QFrame(parent);
      break;
    case ui::Kind::GroupBox:
      w = new QGroupBox(parent);
      break;
    case ui::Kind::Edit: {
      auto* edit = new QLineEdit(parent);
      edit->setMaxLength(std::numeric_limits<int>::max());  // the toolkit's default stops at 32,767
      QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { RaiseFor(edit, RaiseTextChanged); });
      w = edit;
      break;
    }
    case ui::Kind::Label: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      w = label;
      break;
    }
    case ui::Kind::Button: {
      auto* button = MakeButton<QPushButton>(parent);
      button->setAutoDefault(false);
      button->setDefault(false);
      w = button;
      break;
    }
    case ui::Kind::RadioButton:
      w = MakeButton<WholeAreaButton<QRadioButton>>(parent);
      break;
    case ui::Kind::CheckBox:
      w = MakeButton<WholeAreaButton<QCheckBox>>(parent);
      break;
    case ui::Kind::Memo:
      w = MakeMemo(parent);
      break;
    case ui::Kind::RichEdit:
      w = MakeRichLog(parent);
      break;
  }
  if (!w) w = new QFrame(parent);  // a kind beyond the list is an empty container
  // Tab and Shift+Tab go by the library's own tab order, not the toolkit's focus chain.
  switch (c->kind) {
    case ui::Kind::MainWindow:
    case ui::Kind::Panel:
    case ui::Kind::GroupBox:
    case ui::Kind::Label:
      w->setFocusPolicy(Qt::NoFocus);
      break;
    default:
      w->setFocusPolicy(Qt::ClickFocus);
  }
  return w;
}
