#pragma once
// User actions and screen reading for tests. Every action goes through the toolkit's real event
// path (Win32 messages to the real control, Qt events to the real widget) and returns after the
// toolkit has handled it. Texts read here are UTF-8, as a user reads them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace ui_test {

void Click(ui::Control* control);
void DoubleClick(ui::Control* control);
// Key press and release on the control that has, or is given, the focus. mods: ui::ModShift, ModCtrl, ModAlt bits.
void PressKey(ui::Control* control, int vk, unsigned mods = 0);
void TypeText(ui::Control* control, const std::string& utf8);   // as typed, character by character
void PasteText(ui::Control* control, const std::string& utf8);  // through the clipboard
void Resize(ui::Control* window, int width, int height);        // as a user drags the frame (limits apply)
// Queues the key presses of ASCII letters and digits for the control, which has the focus, as the window
// system queues what a user types into a program that is busy: handled whenever the program next takes
// input. Returns at once, running nothing.
void TypeTextLater(ui::Control* control, const std::string& ascii);
ui::Control* Focused();
void Focus(ui::Control* control);

std::string VisibleText(ui::Control* control);  // caption or content
struct Run {
  std::string Text;  // UTF-8
  uint32_t Color = 0;
  bool Bold = false, Italic = false, Underline = false;
};
std::vector<Run> RichRuns(ui::Control* rich);  // adjacent characters of equal format form one run
bool ShownOnScreen(ui::Control* control);      // visible itself and all its parents
bool ShowsTheEnd(ui::Control* rich);           // caret after the last character, last line in view
// The log as it is drawn now, what still waits to be shown left out: how many of its characters it
// holds, and the display line at the top of its view (UTF-8).
size_t ShownLength(ui::Control* rich);
std::string TopLine(ui::Control* rich);
bool ShowsWaitCursor();  // the program's windows show the wait cursor now

// Makes the control be painted anew over its whole area, as when a window that covered it goes away.
void Invalidate(ui::Control* control);
// Calls `painted` each time the toolkit has painted the control, from inside its painting, while the
// watch lives. `painted` must not run the loop.
class PaintWatch {
 public:
  PaintWatch(ui::Control* control, std::function<void()> painted);
  ~PaintWatch();
  PaintWatch(const PaintWatch&) = delete;
  PaintWatch& operator=(const PaintWatch&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The control as it is drawn now over its whole area, its children included: colour references (red
// in the lowest byte), row by row; empty when it is not shown.
std::vector<uint32_t> Picture(ui::Control* control);
// The window's own icon as the window system shows it at `size` x `size` pixels: colour references
// row by row, Clear where what lies beneath shows through; empty when the window has no icon of its
// own at all.
constexpr uint32_t Clear = 0xFFFFFFFF;
std::vector<uint32_t> IconPicture(ui::Control* window, int size);

// The display that shows the window, in screen coordinates, and whether it is the primary one.
struct Display {
  ui::Rect Area;
  bool Primary = false;
};
Display DisplayOf(ui::Control* window);

// Right-clicks the control and answers the items of the context menu that opens, as shown (no
// accelerator marks, no shortcuts), then closes the menu; empty when none opens. The Linux build's
// text controls have the toolkit's menu; the Windows build's open none, so it exists there only.
std::vector<std::string> ContextMenu(ui::Control* control);

// Runs `answer` with the caption and text of the next message box that opens on this thread, then
// closes that box with its default button. Calls made before the box opens return at once. The text is
// as its user reads it: one '\n' for each line break the box makes.
void AnswerNextMessageBox(std::function<void(const std::string& caption, const std::string& text)> answer);

// Handles events until `done` holds or `timeoutMs` passed; answers whether `done` held.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace ui_test
