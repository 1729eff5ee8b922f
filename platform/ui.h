#pragma once
// The window library: windows and controls of the toolkit, seen by the element pack.
// All text crossing this seam is Windows-1251 bytes; conversion happens behind it.
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

struct Rect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

enum class Kind : uint8_t {
  MainWindow,   // top-level window with the standard overlapped frame
  Panel,        // plain container, no caption, 1-pixel border in its own colour
  GroupBox,     // container with a caption on its frame
  Edit,         // single-line edit
  Label,        // static text
  Button,       // push button, never a default button
  RadioButton,  // radio buttons sharing a parent form one group
  CheckBox,
  Memo,         // multi-line edit, wraps at its width, vertical scroll bar only
  RichEdit,     // read-only rich-text log, wraps, vertical scroll bar only
};

enum class SysColor : uint8_t { ButtonFace, Window };

struct Font {
  std::string Name;      // Windows-1251
  uint8_t Size = 8;      // points
  uint8_t Style = 0;     // bit 1 bold, 2 italic, 4 underline, 8 strike-out
  uint32_t Color = 0;    // colour reference: red in the lowest byte
  uint8_t Charset = 1;   // 1 default, 204 Cyrillic
};

// Modifier keys held, as bits, read at the moment of the call.
constexpr unsigned ModShift = 1, ModCtrl = 2, ModAlt = 4;

// Windows virtual-key codes are used on both builds.
constexpr int VkBack = 8, VkTab = 9, VkReturn = 13, VkEscape = 27, VkEnd = 35, VkHome = 36, VkLeft = 37,
              VkDelete = 46, VkNumpad0 = 96, VkF1 = 112, VkF2 = 113, VkF4 = 115, VkF6 = 117;

struct Control;  // the toolkit's window or widget, opaque to the elements

// What a control reports to the element that owns it. All calls come on the GUI thread.
class Events {
 public:
  virtual void Click() {}
  // Every key pressed while the control has the focus, as a virtual-key code. For a group box:
  // a key pressed on any control inside it, reported before that control handles the key.
  virtual void KeyDown(int /*vk*/) {}
  virtual void DoubleClick() {}
  virtual void TextChanged() {}
  // The main window was asked to close; answering false keeps it open.
  virtual bool CloseQuery() { return true; }
  virtual void Shown() {}

 protected:
  ~Events() = default;
};

// Watches a host control from outside its owner: box layouts, aligned children, the size limiter.
class Hook {
 public:
  virtual void Resized(Control* /*host*/) {}
  // Size-limit query of a top-level window: adjust the minimum tracking size and where a maximised
  // window goes. Fields are pre-filled with what the system would use.
  struct Limits {
    int MinWidth = 0, MinHeight = 0;
    int MaxLeft = 0, MaxTop = 0;
  };
  virtual void LimitSize(Control* /*window*/, Limits& /*limits*/) {}

 protected:
  ~Hook() = default;
};

// Application object and message loop.
void InitApplication(int argc, char** argv);  // once, before any control exists
void RunMessageLoop();                        // until the main window has closed
void ProcessPendingEvents();                  // handles what is queued now, then returns
// The unhandled-fault path: an error box without owner or caption showing `message`, then exit code 1.
[[noreturn]] void FatalFault(const std::string& message);

// Controls. The parent is null only for a main window. A control is created hidden; Show() makes it
// visible (children of a visible parent are shown with it).
Control* Create(Kind kind, Control* parent, Events* events);
void Destroy(Control* control);  // children first; no event reaches the owner afterwards
void AddHook(Control* control, Hook* hook);
void RemoveHook(Control* control, Hook* hook);

void SetBounds(Control* control, const Rect& r);  // relative to the parent's client area
Rect Bounds(Control* control);
// Size of the area that children and layouts use: the client area of a main window, the whole
// control otherwise.
void ClientSize(Control* control, int& width, int& height);
void SetText(Control* control, const std::string& cp1251);  // caption or content; edits: no change event
std::string Text(Control* control);
void SetColor(Control* control, SysColor color);
void SetFont(Control* control, const Font& font);
// ctl3d: 0 sunken client edge unless edgeStyle replaces it, 1 plain look, 2 the control's default.
// edgeStyle (only with ctl3d 0): 0 client edge, 1 none, 2 thin static edge, 3 dialog frame,
// 4 dialog frame and client edge.
void SetFrame(Control* control, int ctl3d, int edgeStyle);
void SetVisible(Control* control, bool visible);
bool Visible(Control* control);
void SetEnabled(Control* control, bool enabled);
bool Enabled(Control* control);
void SetTabOrder(Control* control, int order);
void EnableKeyboardNavigation(Control* window);  // Tab / Shift+Tab move the focus in tab order
void SetChecked(Control* control, bool checked);  // check box, radio button
bool Checked(Control* control);
void SetReadOnly(Control* control, bool readOnly);  // edit, memo
void SetWordWrap(Control* control, bool wrap);      // memo: wrap at the width, no horizontal scrolling

// Memo.
std::vector<std::string> DisplayLines(Control* memo);  // as shown: wrapped continuations count; >= 1
bool LastLineEmpty(Control* memo);                     // cheap, whatever the length of the text
void AppendText(Control* memo, const std::string& cp1251);
// The memo's text keeps `pixels` below its top edge, frame included: the band above stays blank, and
// the text scrolls beneath it. The memo's rectangle and the width its lines wrap at stay as they are.
void SetTopInset(Control* memo, int pixels);

// Rich-text log. Text goes to the end with the given colour (colour reference, red in the lowest
// byte) and style (1 bold, 2 italic, 4 underline); the view follows the newest text.
void RichAppend(Control* rich, const std::string& cp1251, uint32_t color, unsigned style);
void RichClear(Control* rich);

// Main window.
void SetIcon(Control* window);          // the program's icon "ICON0"
void ScreenSize(int& width, int& height);  // primary display
void Close(Control* window);            // as if the user closed it (close query first)

unsigned ModifierState();  // the modifier bits held down now

// Message boxes; a null owner means none. Returns when the user has closed the box.
enum class BoxIcon : uint8_t { None, Information, Error };
void MessageBox(Control* owner, const std::string& text, const std::string& caption, BoxIcon icon,
                bool taskModal);

}  // namespace ui
