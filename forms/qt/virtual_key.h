#pragma once

#include <cstdint>

#include <QKeyEvent>

#include "forms/events.h"

namespace forms {

// The Windows virtual-key code of a Qt key press: VK_SPACE = 32 for Space,
// 'A'..'Z' and '0'..'9' for letters and digits (numeric keypad: 0x60..0x69),
// and the usual codes for editing, cursor, function and modifier keys. A key
// with no such code gives 0.
std::uint16_t VirtualKey(const QKeyEvent& event);

TShiftState ShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace forms
