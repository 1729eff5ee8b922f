#pragma once
// Windows virtual-key codes for the toolkit's key events, and back for simulated key presses.
#include <Qt>

class QKeyEvent;

namespace qtui {

// 0 when the key has no virtual-key code.
int VirtualKeyOf(const QKeyEvent& event);
// The toolkit key that makes a virtual-key code; keypad keys add the keypad modifier.
Qt::Key ToolkitKeyOf(int vk, Qt::KeyboardModifiers& extraModifiers);

}  // namespace qtui
