/*
 * Gives native windows their colours, fonts and edges. A control that paints through its parent
 * only has its colours stored here, and the parent's WM_CTLCOLOR handling picks them up at the
 * next paint, which is why SetColor and SetFont end by invalidating the window. The rich edit
 * takes no part in that exchange and is told by message instead. All three entry points do nothing
 * for a null control or one whose native window is gone.
 */
#include <windows.h>

#include <richedit.h>

#include "platform/ui.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"

namespace {

// Rich edit measures character height in twentieths of a point, so a 10 point font becomes 200.
constexpr LONG TwipsPerPoint = 20;
constexpr int PointsPerInch = 72;

// The log's text takes its face, size and character set from the default character format.
void SetRichDefaultFormat(ui::Control* rich, const ui::Font& font, const std::wstring& face) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  // Bits named in the mask but absent from dwEffects are switched off, so going from a bold font
  // to a plain one really removes the bold.
  format.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  format.yHeight = LONG(font.Size) * TwipsPerPoint;
  format.bCharSet = font.Charset;
  format.crTextColor = font.Color;
  format.dwEffects = (font.Style & ui::StyleBold ? CFE_BOLD : 0) | (font.Style & ui::StyleItalic ? CFE_ITALIC : 0) |
                     (font.Style & ui::StyleUnderline ? CFE_UNDERLINE : 0) |
                     (font.Style & ui::StyleStrikeOut ? CFE_STRIKEOUT : 0);
  lstrcpynW(format.szFaceName, face.c_str(), LF_FACESIZE);
  // The first message restyles the text already in the control, its colours included; the second
  // sets the format that later text starts from.
  SendMessageW(rich->Window, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
  SendMessageW(rich->Window, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

// Flat has no extended edge at all. Any value other than flat or sunken ignores edgeStyle and
// gives a client edge to text entry controls alone; a sunken control with an unlisted edgeStyle
// gets the client edge too.
DWORD EdgeStyles(ui::Kind kind, int ctl3d, int edgeStyle) {
  if (ctl3d == ui::Ctl3dFlat) return 0;
  if (ctl3d != ui::Ctl3dSunken) return win::IsTextEntry(kind) ? WS_EX_CLIENTEDGE : 0;
  switch (edgeStyle) {
    case ui::EdgeNone:
      return 0;
    case ui::EdgeStatic:
      return WS_EX_STATICEDGE;
    case ui::EdgeDialog:
      return WS_EX_DLGMODALFRAME;
    case ui::EdgeDialogClient:
      return WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE;
    default:
      return WS_EX_CLIENTEDGE;
  }
}

}  // namespace

void ui::SetColor(Control* control, SysColor color) {
  if (!control || !control->Window) return;
  int index = color == SysColor::Window ? COLOR_WINDOW : COLOR_BTNFACE;
  control->Background = GetSysColor(index);
  control->BackgroundBrush = GetSysColorBrush(index);
  if (control->Kind == Kind::RichEdit) SendMessageW(control->Window, EM_SETBKGNDCOLOR, 0, LPARAM(control->Background));
  InvalidateRect(control->Window, nullptr, TRUE);
}

void ui::SetFont(Control* control, const Font& font) {
  if (!control || !control->Window) return;
  std::wstring face = win::WideFrom1251(font.Name);
  HDC screen = GetDC(nullptr);
  // A negative height asks for the character height without internal leading, which is what point
  // sizes mean: 10 points at 96 dpi gives -13.
  int height = -MulDiv(font.Size, GetDeviceCaps(screen, LOGPIXELSY), PointsPerInch);
  ReleaseDC(nullptr, screen);
  HFONT created = CreateFontW(height, 0, 0, 0, font.Style & StyleBold ? FW_BOLD : FW_NORMAL,
                              font.Style & StyleItalic ? TRUE : FALSE, font.Style & StyleUnderline ? TRUE : FALSE,
                              font.Style & StyleStrikeOut ? TRUE : FALSE, font.Charset, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
  // Nothing has been changed yet, so a failed creation leaves the old font in use.
  if (!created) return;
  SendMessageW(control->Window, WM_SETFONT, reinterpret_cast<WPARAM>(created), TRUE);
  // The old font goes only after WM_SETFONT has replaced it, since the window must not be left
  // drawing with a deleted handle.
  if (control->Font) DeleteObject(control->Font);
  control->Font = created;
  control->TextColor = font.Color;
  if (control->Kind == Kind::RichEdit) SetRichDefaultFormat(control, font, face);
  // Comes after the new font is in place, because a label is measured in it.
  win::FitToCaption(control);
  InvalidateRect(control->Window, nullptr, TRUE);
}

void ui::SetFrame(Control* control, int ctl3d, int edgeStyle) {
  // A main window keeps the system's overlapped frame.
  if (!control || !control->Window || control->Kind == Kind::MainWindow) return;
  constexpr DWORD edges = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME;
  DWORD exStyle = DWORD(GetWindowLongPtrW(control->Window, GWL_EXSTYLE));
  // All three edge bits are cleared first, or an earlier edge would stay mixed with the new one.
  exStyle = (exStyle & ~edges) | EdgeStyles(control->Kind, ctl3d, edgeStyle);
  DWORD style = DWORD(GetWindowLongPtrW(control->Window, GWL_STYLE)) & ~DWORD(WS_BORDER);
  if (ctl3d == Ctl3dFlat && win::IsTextEntry(control->Kind)) style |= WS_BORDER;  // the flat look's single line
  SetWindowLongPtrW(control->Window, GWL_EXSTYLE, LONG_PTR(exStyle));
  SetWindowLongPtrW(control->Window, GWL_STYLE, LONG_PTR(style));
  // Changed frame styles show only once SWP_FRAMECHANGED makes the window recompute its client
  // area; the other flags keep its place, size, order and activation.
  SetWindowPos(control->Window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
