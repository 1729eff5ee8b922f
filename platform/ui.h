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
  Memo,      // multi-line edit, wraps at its width, vertical scroll bar only
  RichEdit,  // read-only rich-text log, wraps, vertical scroll bar only
};

// Whether controls of a kind take the keyboard focus (Tab stops at them), on both builds.
constexpr bool IsTabStop(Kind kind) {
  switch (kind) {
    case Kind::Edit:
    case Kind::Button:
    case Kind::RadioButton:
    case Kind::CheckBox:
    case Kind::Memo:
    case Kind::RichEdit:
      return true;
    default:
      return false;
  }
}

enum class SysColor : uint8_t { ButtonFace, Window };

// Character sets of a font, as Windows numbers them.
constexpr uint8_t CharsetDefault = 1, CharsetCyrillic = 204;

struct Font {
  std::string Name;    // Windows-1251
  uint8_t Size = 8;    // points
  uint8_t Style = 0;   // Style bits
  uint32_t Color = 0;  // colour reference: red in the lowest byte
  uint8_t Charset = CharsetDefault;
};

// Style bits of a font, and of the log's text (all but strike-out).
constexpr unsigned StyleBold = 1, StyleItalic = 2, StyleUnderline = 4, StyleStrikeOut = 8;

// The look of a control's frame (SetFrame). Ctl3d: sunken client edge unless the edge style replaces
// it, plain look, or the control's default look. Edge styles, only with Ctl3dSunken: client edge, none,
// thin static edge, dialog frame, dialog frame and client edge.
constexpr int Ctl3dSunken = 0, Ctl3dFlat = 1, Ctl3dDefault = 2;
constexpr int EdgeClient = 0, EdgeNone = 1, EdgeStatic = 2, EdgeDialog = 3, EdgeDialogClient = 4;

// Modifier keys held, as bits, read at the moment of the call.
constexpr unsigned ModShift = 1, ModCtrl = 2, ModAlt = 4;

// Windows virtual-key codes are used on both builds. A letter or digit key's code is the character
// code of its capital or digit; the other keys have these.
constexpr int VkBack = 8, VkTab = 9, VkClear = 12, VkReturn = 13, VkShift = 16, VkControl = 17, VkAlt = 18,
              VkPause = 19, VkCapsLock = 20, VkEscape = 27, VkSpace = 32, VkPageUp = 33, VkPageDown = 34, VkEnd = 35,
              VkHome = 36, VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40, VkSelect = 41, VkPrint = 42,
              VkExecute = 43, VkPrintScreen = 44, VkInsert = 45, VkDelete = 46, VkHelp = 47, VkLeftWin = 91,
              VkApps = 93, VkSleep = 95, VkNumLock = 144, VkScrollLock = 145, VkLeftShift = 160, VkLeftControl = 162,
              VkLeftAlt = 164;
// The keypad: its digits follow VkNumpad0, then its other keys.
constexpr int VkNumpad0 = 96, VkMultiply = 106, VkAdd = 107, VkSeparator = 108, VkSubtract = 109, VkDecimal = 110,
              VkDivide = 111;
// The function keys follow VkF1, up to F24.
constexpr int VkF1 = 112, VkF2 = 113, VkF4 = 115, VkF6 = 117;
// The keys of signs, named for the sign they bear unshifted on a US keyboard.
constexpr int VkSemicolon = 186, VkEquals = 187, VkComma = 188, VkMinus = 189, VkPeriod = 190, VkSlash = 191,
              VkBackquote = 192, VkOpenBracket = 219, VkBackslash = 220, VkCloseBracket = 221, VkQuote = 222;
constexpr int VkLast = 254;  // codes run from 1 to this one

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
void SetFrame(Control* control, int ctl3d, int edgeStyle);  // Ctl3d... and Edge... above
void SetVisible(Control* control, bool visible);
bool Visible(Control* control);
void SetEnabled(Control* control, bool enabled);
bool Enabled(Control* control);
void SetTabOrder(Control* control, int order);
void EnableKeyboardNavigation(Control* window);   // Tab / Shift+Tab move the focus in tab order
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
// byte) and style (bold, italic and underline Style bits); the view follows the newest text.
void RichAppend(Control* rich, const std::string& cp1251, uint32_t color, unsigned style);
void RichClear(Control* rich);

// Main window.
void SetIcon(Control* window);             // the program's icon "ICON0"
void ScreenSize(int& width, int& height);  // primary display
void Close(Control* window);               // as if the user closed it (close query first)

unsigned ModifierState();  // the modifier bits held down now

// Message boxes; a null owner means none. Returns when the user has closed the box.
enum class BoxIcon : uint8_t { None, Information, Error };
void MessageBox(Control* owner, const std::string& text, const std::string& caption, BoxIcon icon, bool taskModal);

}  // namespace ui
