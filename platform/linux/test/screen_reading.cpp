/*
 * Reads back from the Qt widgets behind ui::Control what a user would see: texts, formatting,
 * scroll position, screen and cursor. Where a widget is cast, the control's kind alone picks the
 * type, so kind and widget must agree. RichRuns and ShowsTheEnd call the log's ShowAll first,
 * while ShownLength and TopLine take the log as it stands. PaintWatch works the other way round,
 * calling back from an event filter when its widget is painted.
 */
#include <QAbstractButton>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/linux/colors.h"
#include "platform/linux/control.h"
#include "platform/linux/memo.h"
#include "platform/linux/rich_log.h"
#include "platform/ui_test.h"

namespace {

ui_test::Run RunOf(const QTextCharFormat& format, const QColor& ink) {
  ui_test::Run run;
  // Text without a brush of its own takes `ink`; asking its format for a colour would give black
  // whatever the palette says.
  const bool own = format.hasProperty(QTextFormat::ForegroundBrush);
  run.Color = qtui::ReferenceOfColor(own ? format.foreground().color() : ink);
  run.Bold = format.fontWeight() >= QFont::Bold;
  run.Italic = format.fontItalic();
  run.Underline = format.fontUnderline();
  return run;
}

bool SameFormat(const ui_test::Run& a, const ui_test::Run& b) {
  return a.Color == b.Color && a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline;
}

// Joins neighbouring pieces of the same format: bold "ab" and then bold "cd" make one run "abcd".
// Empty text adds no run.
void Add(std::vector<ui_test::Run>& runs, ui_test::Run run, const QString& text) {
  if (text.isEmpty()) return;
  if (runs.empty() || !SameFormat(runs.back(), run)) {
    run.Text.clear();
    runs.push_back(run);
  }
  runs.back().Text += text.toStdString();
}

}  // namespace

std::string ui_test::VisibleText(ui::Control* c) {
  if (!c) return std::string();
  QWidget* w = c->widget;
  switch (c->kind) {
    case ui::Kind::MainWindow:
    case ui::Kind::Panel:
      return w->windowTitle().toStdString();
    case ui::Kind::GroupBox:
      return static_cast<QGroupBox*>(w)->title().toStdString();
    case ui::Kind::Edit:
      return static_cast<QLineEdit*>(w)->text().toStdString();
    case ui::Kind::Label:
      return static_cast<QLabel*>(w)->text().toStdString();
    case ui::Kind::Button:
    case ui::Kind::RadioButton:
    case ui::Kind::CheckBox:
      return static_cast<QAbstractButton*>(w)->text().toStdString();
    case ui::Kind::Memo:
      return qtui::MemoContent(c).toStdString();
    case ui::Kind::RichEdit:
      return static_cast<qtui::RichLog*>(w)->Content().toStdString();
  }
  return std::string();
}

std::vector<ui_test::Run> ui_test::RichRuns(ui::Control* c) {
  std::vector<Run> runs;
  if (!c || c->kind != ui::Kind::RichEdit) return runs;
  auto* log = static_cast<qtui::RichLog*>(c->widget);
  log->ShowAll();
  const QColor ink = log->palette().color(QPalette::Text);
  // A block that continues a line adds no line end: "ab", its continuation "cd" and a new line
  // "ef", all in one format, give "abcd\nef". Line ends in front of the first text have no run to
  // join and are left out.
  for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next()) {
    // A line end belongs to the run it ends.
    if (block != log->document()->begin() && !log->ContinuesLine(block) && !runs.empty()) runs.back().Text += '\n';
    for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
      const QTextFragment fragment = piece.fragment();
      Add(runs, RunOf(fragment.charFormat(), ink), fragment.text());
    }
  }
  return runs;
}

bool ui_test::ShownOnScreen(ui::Control* c) { return c && c->widget->isVisible(); }

bool ui_test::ShowsTheEnd(ui::Control* c) {
  if (!c || c->kind != ui::Kind::RichEdit) return false;
  auto* log = static_cast<qtui::RichLog*>(c->widget);
  log->ShowAll();
  // Both must hold: the text cursor stands behind the last character, and its whole rectangle lies
  // inside the visible area.
  return log->textCursor().atEnd() && log->viewport()->rect().contains(log->cursorRect());
}

size_t ui_test::ShownLength(ui::Control* c) {
  if (!c || c->kind != ui::Kind::RichEdit) return 0;
  return static_cast<qtui::RichLog*>(c->widget)->ShownLength();
}

// Gives the display line at the top edge, not its paragraph: if "one two three" wraps before
// "three" and that row is on top, the result is "three".
std::string ui_test::TopLine(ui::Control* c) {
  if (!c || c->kind != ui::Kind::RichEdit) return {};
  auto* log = static_cast<qtui::RichLog*>(c->widget);
  const QTextCursor top = log->cursorForPosition(QPoint(0, 0));
  const QTextBlock block = top.block();
  const QTextLayout* lines = block.layout();
  // A paragraph not laid out yet has no display lines, so its whole text stands in.
  if (!lines || lines->lineCount() == 0) return block.text().toStdString();
  const QTextLine line = lines->lineForTextPosition(top.positionInBlock());
  return block.text().mid(line.textStart(), line.textLength()).toStdString();
}

ui_test::Display ui_test::DisplayOf(ui::Control* window) {
  Display display;
  QScreen* screen = window ? window->widget->screen() : nullptr;
  if (!screen) return display;
  // The full screen, including what panels and docks cover.
  const QRect area = screen->geometry();
  display.Area = {area.x(), area.y(), area.width(), area.height()};
  display.Primary = screen == QGuiApplication::primaryScreen();
  return display;
}

bool ui_test::ShowsWaitCursor() {
  // Only the application-wide override counts, not a cursor set on a single widget.
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor;
}

void ui_test::Invalidate(ui::Control* c) {
  // Only schedules the repaint; it happens once events are processed, and several requests may
  // merge into one.
  if (c) c->widget->update();
}

// Runs Painted before the widget handles the paint event, and returns false so that the widget
// still draws. Painted must hold a callable, as it is called unchecked.
struct ui_test::PaintWatch::State : QObject {
  std::function<void()> Painted;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) Painted();
    return false;
  }
};

ui_test::PaintWatch::PaintWatch(ui::Control* c, std::function<void()> painted) : state_(std::make_unique<State>()) {
  state_->Painted = std::move(painted);
  if (c) c->widget->installEventFilter(state_.get());
}

// Defined here because unique_ptr needs the complete State to delete it. Destroying that QObject
// also takes the filter off the widget.
ui_test::PaintWatch::~PaintWatch() = default;
