#include "platform/linux/keys.h"

#include <QKeyEvent>
#include <iterator>

#include "platform/ui.h"

namespace {

struct KeyPair {
  int Key;
  int Vk;
};

// Keys other than letters, digits and function keys, in the order the system numbers them. Where
// several toolkit keys give one code, the first one listed is the one a simulated press uses.
constexpr KeyPair Keys[] = {
    {Qt::Key_Backspace, 8},   {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},      {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},     {Qt::Key_Enter, 13},       {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},        {Qt::Key_AltGr, 18},       {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},     {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},      {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},        {Qt::Key_Home, 36},        {Qt::Key_Left, 37},        {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},      {Qt::Key_Down, 40},        {Qt::Key_Select, 41},      {Qt::Key_Printer, 42},
    {Qt::Key_Execute, 43},    {Qt::Key_Print, 44},       {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},       {Qt::Key_Meta, 91},        {Qt::Key_Menu, 93},        {Qt::Key_Sleep, 95},
    {Qt::Key_NumLock, 144},   {Qt::Key_ScrollLock, 145}, {Qt::Key_Semicolon, 186},  {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},     {Qt::Key_Plus, 187},       {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},     {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},     {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},     {Qt::Key_Question, 191},   {Qt::Key_QuoteLeft, 192},  {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
    // Shifted digits keep the digit key's code.
    {Qt::Key_ParenRight, '0'}, {Qt::Key_Exclam, '1'},    {Qt::Key_At, '2'},         {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},    {Qt::Key_Percent, '5'},    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},  {Qt::Key_ParenLeft, '9'},
};

// Keypad keys other than Enter, which is 13 like the main Enter key.
constexpr KeyPair KeypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Comma, 108}, {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Slash, 111},
};
constexpr int FunctionKeys = 24;

// X11 key codes of the letter and digit rows: a non-Latin layout reports the key where the system
// would report the Latin letter on the same key.
constexpr KeyPair X11KeyCodes[] = {
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'},
    {19, '0'}, {20, 189}, {21, 187}, {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'},
    {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'}, {34, 219}, {35, 221}, {38, 'A'}, {39, 'S'}, {40, 'D'},
    {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'}, {47, 186}, {48, 222}, {49, 192},
    {51, 220}, {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'}, {59, 188},
    {60, 190}, {61, 191},
};

int Find(const KeyPair* begin, const KeyPair* end, int key) {
  for (const KeyPair* p = begin; p != end; ++p)
    if (p->Key == key) return p->Vk;
  return 0;
}

}  // namespace

int qtui::VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  if (event.modifiers() & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return ui::VkNumpad0 + (key - Qt::Key_0);
    if (int vk = Find(std::begin(KeypadKeys), std::end(KeypadKeys), key)) return vk;
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key < Qt::Key_F1 + FunctionKeys) return ui::VkF1 + (key - Qt::Key_F1);
  if (int vk = Find(std::begin(Keys), std::end(Keys), key)) return vk;
  return Find(std::begin(X11KeyCodes), std::end(X11KeyCodes), static_cast<int>(event.nativeScanCode()));
}

Qt::Key qtui::ToolkitKeyOf(int vk, Qt::KeyboardModifiers& extraModifiers) {
  extraModifiers = Qt::NoModifier;
  if (vk >= 'A' && vk <= 'Z') return Qt::Key(Qt::Key_A + (vk - 'A'));
  if (vk >= '0' && vk <= '9') return Qt::Key(Qt::Key_0 + (vk - '0'));
  if (vk >= ui::VkF1 && vk < ui::VkF1 + FunctionKeys) return Qt::Key(Qt::Key_F1 + (vk - ui::VkF1));
  if (vk >= ui::VkNumpad0 && vk < ui::VkNumpad0 + 10) {
    extraModifiers = Qt::KeypadModifier;
    return Qt::Key(Qt::Key_0 + (vk - ui::VkNumpad0));
  }
  for (const KeyPair& p : KeypadKeys)
    if (p.Vk == vk) {
      extraModifiers = Qt::KeypadModifier;
      return Qt::Key(p.Key);
    }
  for (const KeyPair& p : Keys)
    if (p.Vk == vk) return Qt::Key(p.Key);
  return Qt::Key_unknown;
}
