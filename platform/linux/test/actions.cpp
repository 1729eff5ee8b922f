#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include "platform/linux/control.h"
#include "platform/linux/keys.h"
#include "platform/ui_test.h"

namespace {

// The window-system window of the control's window, made if the window was never shown.
QWindow* NativeWindowOf(ui::Control* c) {
  QWidget* top = c->widget->window();
  if (!top->windowHandle()) top->winId();
  return top->windowHandle();
}

Qt::KeyboardModifiers ToolkitModifiers(unsigned mods) {
  Qt::KeyboardModifiers held;
  if (mods & ui::ModShift) held |= Qt::ShiftModifier;
  if (mods & ui::ModCtrl) held |= Qt::ControlModifier;
  if (mods & ui::ModAlt) held |= Qt::AltModifier;
  return held;
}

Qt::KeyboardModifier ModifierOfKey(Qt::Key key) {
  switch (key) {
    case Qt::Key_Shift:
      return Qt::ShiftModifier;
    case Qt::Key_Control:
      return Qt::ControlModifier;
    default:
      return Qt::AltModifier;
  }
}

// The key a typed character comes from: Latin letters and ASCII signs have their own, other
// letters are reported by their capital, as the window system does.
Qt::Key KeyOfCharacter(char32_t c) {
  if (c >= 'a' && c <= 'z') return Qt::Key(Qt::Key_A + (c - 'a'));
  if (c < 0x80) return Qt::Key(c);
  const QString text = QString::fromUcs4(&c, 1).toUpper();
  return text.size() == 1 ? Qt::Key(text.at(0).unicode()) : Qt::Key_unknown;
}

// Notes the resize event that the widget gets once its window has taken a new size.
class ResizeWatch : public QObject {
 public:
  explicit ResizeWatch(QWidget* widget) { widget->installEventFilter(this); }
  bool Seen = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) Seen = true;
    return false;
  }
};

void Type(ui::Control* c, Qt::Key key, const QString& text) {
  if (QWindow* window = NativeWindowOf(c)) QTest::sendKeyEvent(QTest::Click, window, key, text, Qt::NoModifier);
}

}  // namespace

void ui_test::Click(ui::Control* c) {
  if (!c) return;
  QWidget* top = c->widget->window();
  // A hidden window gets no input; inside a window the toolkit routes the click to what is there.
  if (!top->isVisible()) return;
  const QPoint at = c->widget->mapTo(top, c->widget->rect().center());
  if (!top->rect().contains(at)) return;
  QTest::mouseClick(NativeWindowOf(c), Qt::LeftButton, Qt::NoModifier, at);
  ui::ProcessPendingEvents();
}

void ui_test::DoubleClick(ui::Control* c) {
  if (!c) return;
  QWidget* top = c->widget->window();
  if (!top->isVisible()) return;
  const QPoint at = c->widget->mapTo(top, c->widget->rect().center());
  if (!top->rect().contains(at)) return;
  QTest::mouseDClick(NativeWindowOf(c), Qt::LeftButton, Qt::NoModifier, at);
  ui::ProcessPendingEvents();
}

std::vector<std::string> ui_test::ContextMenu(ui::Control* c) {
  std::vector<std::string> items;
  if (!c) return items;
  QWidget* top = c->widget->window();
  if (!top->isVisible()) return items;
  const QPoint at = c->widget->mapTo(top, c->widget->rect().center());
  if (!top->rect().contains(at)) return items;
  bool read = false;
  const auto readAndClose = [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || read) return menu != nullptr;
    read = true;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      QString text = action->text().section(u'\t', 0, 0);
      text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
      items.push_back(text.toStdString());
    }
    menu->close();
    return true;
  };
  // A menu that runs a loop of its own is read and closed from inside it; one that pops up and returns,
  // once it is shown.
  QTimer inside;
  inside.setInterval(10);
  QObject::connect(&inside, &QTimer::timeout, readAndClose);
  inside.start();
  QTest::mouseClick(NativeWindowOf(c), Qt::RightButton, Qt::NoModifier, at);
  WaitFor(readAndClose, 1000);
  ui::ProcessPendingEvents();
  return items;
}

void ui_test::PressKey(ui::Control* c, int vk, unsigned mods) {
  if (!c) return;
  Focus(c);
  Qt::KeyboardModifiers keypad;
  const Qt::Key key = qtui::ToolkitKeyOf(vk, keypad);
  Qt::KeyboardModifiers held = ToolkitModifiers(mods);
  QWindow* window = NativeWindowOf(c);
  if (!window) return;
  // Key down and up only: the character a key types is TypeText's business. The modifier keys are
  // held, not pressed: they report no keys of their own, and are let go after the key.
  QPointer<QWindow> target(window);
  QTest::simulateEvent(target, true, key, held | keypad, QString(), false);
  if (target) QTest::simulateEvent(target, false, key, held | keypad, QString(), false);
  for (Qt::Key modifier : {Qt::Key_Alt, Qt::Key_Control, Qt::Key_Shift}) {
    if (!target || !(held & ModifierOfKey(modifier))) continue;
    held &= ~ModifierOfKey(modifier);
    QTest::simulateEvent(target, false, modifier, held, QString(), false);
  }
  ui::ProcessPendingEvents();
}

void ui_test::TypeTextLater(ui::Control* c, const std::string& ascii) {
  if (!c) return;
  QWindow* window = NativeWindowOf(c);
  for (char ch : ascii) {
    const Qt::Key key = KeyOfCharacter(char32_t(ch));
    const QString text(QChar::fromLatin1(ch));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  }
}

void ui_test::TypeText(ui::Control* c, const std::string& utf8) {
  if (!c) return;
  Focus(c);
  const std::u32string characters = QString::fromStdString(utf8).toStdU32String();
  for (size_t i = 0; i < characters.size(); ++i) {
    const char32_t ch = characters[i];
    if (ch == '\r' || ch == '\n') {
      // A line break is one press of Enter, whichever way it is written.
      if (ch == '\r' && i + 1 < characters.size() && characters[i + 1] == '\n') ++i;
      Type(c, Qt::Key_Return, QStringLiteral("\r"));
    } else if (ch == '\t') {
      Type(c, Qt::Key_Tab, QStringLiteral("\t"));
    } else {
      Type(c, KeyOfCharacter(ch), QString::fromUcs4(&ch, 1));
    }
  }
  ui::ProcessPendingEvents();
}

void ui_test::PasteText(ui::Control* c, const std::string& utf8) {
  if (!c) return;
  Focus(c);
  QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
  // Only the edits have a paste of their own; the others do not take text from the clipboard.
  if (c->widget->metaObject()->indexOfSlot("paste()") >= 0) QMetaObject::invokeMethod(c->widget, "paste");
  ui::ProcessPendingEvents();
}

void ui_test::Resize(ui::Control* window, int width, int height) {
  if (!window || window->kind != ui::Kind::MainWindow) return;
  QWidget* widget = window->widget;
  QWindow* native = NativeWindowOf(window);
  if (!native) return;
  // The window system keeps the window within the limits the window asks for, as when the user
  // drags the frame; the window hears of its new size through the event loop.
  const QSize size = QSize(width, height).expandedTo(native->minimumSize()).boundedTo(native->maximumSize());
  if (size != widget->size()) {
    ResizeWatch watch(widget);
    native->resize(size);
    WaitFor([&] { return watch.Seen; }, 1000);
  }
  ui::ProcessPendingEvents();
}

ui::Control* ui_test::Focused() { return qtui::ControlOf(QApplication::focusWidget()); }

void ui_test::Focus(ui::Control* c) {
  if (!c) return;
  c->widget->window()->activateWindow();
  c->widget->setFocus(Qt::OtherFocusReason);
  ui::ProcessPendingEvents();
}
