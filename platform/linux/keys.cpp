/*
 * Translates toolkit key events into virtual-key codes and back, from constant tables and with no
 * state of its own. VirtualKeyOf tries the keypad first, then arithmetic on the letter, digit and
 * function-key ranges, then the general table, and last the scan code. ToolkitKeyOf goes the other
 * way for simulated presses, where several toolkit keys may share a code and the first row wins.
 * The order of the checks matters in both directions, because one toolkit key can stand for two
 * physical keys.
 */
#include "platform/linux/keys.h"

#include <QKeyEvent>
#include <iterator>

#include "platform/ui.h"

namespace {

// Key is a toolkit key in two of the tables and a native scan code in the third, so a row means
// something only together with its table.
struct KeyPair {
  int Key;
  int Vk;
};

using namespace ui;  // the virtual-key codes

// Keys other than letters, digits and function keys, in the order the system numbers them. Where
// several toolkit keys give one code, the first one listed is the one a simulated press uses.
constexpr KeyPair Keys[] = {
    {Qt::Key_Backspace, VkBack},
    {Qt::Key_Tab, VkTab},
    {Qt::Key_Backtab, VkTab},
    {Qt::Key_Clear, VkClear},
    {Qt::Key_Return, VkReturn},
    {Qt::Key_Enter, VkReturn},
    {Qt::Key_Shift, VkShift},
    {Qt::Key_Control, VkControl},
    {Qt::Key_Alt, VkAlt},
    {Qt::Key_AltGr, VkAlt},
    {Qt::Key_Pause, VkPause},
    {Qt::Key_CapsLock, VkCapsLock},
    {Qt::Key_Escape, VkEscape},
    {Qt::Key_Space, VkSpace},
    {Qt::Key_PageUp, VkPageUp},
    {Qt::Key_PageDown, VkPageDown},
    {Qt::Key_End, VkEnd},
    {Qt::Key_Home, VkHome},
    {Qt::Key_Left, VkLeft},
    {Qt::Key_Up, VkUp},
    {Qt::Key_Right, VkRight},
    {Qt::Key_Down, VkDown},
    {Qt::Key_Select, VkSelect},
    {Qt::Key_Printer, VkPrint},
    {Qt::Key_Execute, VkExecute},
    {Qt::Key_Print, VkPrintScreen},
    {Qt::Key_Insert, VkInsert},
    {Qt::Key_Delete, VkDelete},
    {Qt::Key_Help, VkHelp},
    {Qt::Key_Meta, VkLeftWin},
    {Qt::Key_Menu, VkApps},
    {Qt::Key_Sleep, VkSleep},
    {Qt::Key_NumLock, VkNumLock},
    {Qt::Key_ScrollLock, VkScrollLock},
    {Qt::Key_Semicolon, VkSemicolon},
    {Qt::Key_Colon, VkSemicolon},
    {Qt::Key_Equal, VkEquals},
    {Qt::Key_Plus, VkEquals},
    {Qt::Key_Comma, VkComma},
    {Qt::Key_Less, VkComma},
    {Qt::Key_Minus, VkMinus},
    {Qt::Key_Underscore, VkMinus},
    {Qt::Key_Period, VkPeriod},
    {Qt::Key_Greater, VkPeriod},
    {Qt::Key_Slash, VkSlash},
    {Qt::Key_Question, VkSlash},
    {Qt::Key_QuoteLeft, VkBackquote},
    {Qt::Key_AsciiTilde, VkBackquote},
    {Qt::Key_BracketLeft, VkOpenBracket},
    {Qt::Key_BraceLeft, VkOpenBracket},
    {Qt::Key_Backslash, VkBackslash},
    {Qt::Key_Bar, VkBackslash},
    {Qt::Key_BracketRight, VkCloseBracket},
    {Qt::Key_BraceRight, VkCloseBracket},
    {Qt::Key_Apostrophe, VkQuote},
    {Qt::Key_QuoteDbl, VkQuote},
    // Shifted digits keep the digit key's code.
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
};

// Keypad keys other than Enter, which is VkReturn like the main Enter key.
constexpr KeyPair KeypadKeys[] = {
    {Qt::Key_Asterisk, VkMultiply}, {Qt::Key_Plus, VkAdd},       {Qt::Key_Comma, VkSeparator},
    {Qt::Key_Minus, VkSubtract},    {Qt::Key_Period, VkDecimal}, {Qt::Key_Slash, VkDivide},
};
// Bounds F1 to F24 in both directions; a toolkit key from F25 on falls through to the tables.
constexpr int FunctionKeys = 24;
constexpr int KeypadDigits = 10;

// X11 key codes of the letter and digit rows: a non-Latin layout reports the key where the system
// would report the Latin letter on the same key.
constexpr KeyPair X11KeyCodes[] = {
    {10, '1'},         {11, '2'}, {12, '3'},     {13, '4'},         {14, '5'},           {15, '6'},
    {16, '7'},         {17, '8'}, {18, '9'},     {19, '0'},         {20, VkMinus},       {21, VkEquals},
    {24, 'Q'},         {25, 'W'}, {26, 'E'},     {27, 'R'},         {28, 'T'},           {29, 'Y'},
    {30, 'U'},         {31, 'I'}, {32, 'O'},     {33, 'P'},         {34, VkOpenBracket}, {35, VkCloseBracket},
    {38, 'A'},         {39, 'S'}, {40, 'D'},     {41, 'F'},         {42, 'G'},           {43, 'H'},
    {44, 'J'},         {45, 'K'}, {46, 'L'},     {47, VkSemicolon}, {48, VkQuote},       {49, VkBackquote},
    {51, VkBackslash}, {52, 'Z'}, {53, 'X'},     {54, 'C'},         {55, 'V'},           {56, 'B'},
    {57, 'N'},         {58, 'M'}, {59, VkComma}, {60, VkPeriod},    {61, VkSlash},
};

// The first matching row wins. 0 means not found and callers test it as false to try the next
// table, so no row may carry the code 0.
int Find(const KeyPair* begin, const KeyPair* end, int key) {
  for (const KeyPair* p = begin; p != end; ++p)
    if (p->Key == key) return p->Vk;
  return 0;
}

}  // namespace

int qtui::VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  // The toolkit reports the same key for both places and only the modifier tells them apart: Key_5
  // gives VkNumpad0 + 5 here but '5' below, and Key_Asterisk gives VkMultiply here but '8' from
  // the general table.
  if (event.modifiers() & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return ui::VkNumpad0 + (key - Qt::Key_0);
    // A keypad key without a row here, such as Enter, goes on to the general lookups.
    if (int vk = Find(std::begin(KeypadKeys), std::end(KeypadKeys), key)) return vk;
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key < Qt::Key_F1 + FunctionKeys) return ui::VkF1 + (key - Qt::Key_F1);
  if (int vk = Find(std::begin(Keys), std::end(Keys), key)) return vk;
  // Reached when the key itself is unknown, as with a Cyrillic letter: scan code 24 then gives 'Q'
  // whatever the layout prints on it. No match leaves 0.
  return Find(std::begin(X11KeyCodes), std::end(X11KeyCodes), static_cast<int>(event.nativeScanCode()));
}

// extraModifiers is overwritten on each call, so the caller has to merge it with modifiers of its
// own. A code that nothing produces gives Key_unknown.
Qt::Key qtui::ToolkitKeyOf(int vk, Qt::KeyboardModifiers& extraModifiers) {
  extraModifiers = Qt::NoModifier;
  if (vk >= 'A' && vk <= 'Z') return Qt::Key(Qt::Key_A + (vk - 'A'));
  if (vk >= '0' && vk <= '9') return Qt::Key(Qt::Key_0 + (vk - '0'));
  if (vk >= ui::VkF1 && vk < ui::VkF1 + FunctionKeys) return Qt::Key(Qt::Key_F1 + (vk - ui::VkF1));
  if (vk >= ui::VkNumpad0 && vk < ui::VkNumpad0 + KeypadDigits) {
    extraModifiers = Qt::KeypadModifier;
    return Qt::Key(Qt::Key_0 + (vk - ui::VkNumpad0));
  }
  for (const KeyPair& p : KeypadKeys)
    if (p.Vk == vk) {
      extraModifiers = Qt::KeypadModifier;
      return Qt::Key(p.Key);
    }
  // Row order decides here: VkReturn gives Key_Return, not Key_Enter. The shifted-digit rows are
  // not reached, since '0' to '9' were answered above.
  for (const KeyPair& p : Keys)
    if (p.Vk == vk) return Qt::Key(p.Key);
  return Qt::Key_unknown;
}
