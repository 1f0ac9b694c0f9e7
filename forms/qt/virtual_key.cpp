/*
 * Translates Qt key events into Windows virtual-key codes, and Qt modifier flags into a
 * TShiftState. Ranges that run in step in both numberings are computed; the remaining keys come
 * from a table.
 */
#include "forms/qt/virtual_key.h"

#include <unordered_map>

namespace forms {

std::uint16_t VirtualKey(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  // Qt numbers digits and capital letters by their ASCII codes, as Windows does, so they pass
  // unchanged. Keypad digits have codes of their own: keypad 5 gives 0x65, the main 5 gives 0x35.
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return static_cast<std::uint16_t>(keypad ? 0x60 + (key - Qt::Key_0) : key);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint16_t>(key);
  // F5 gives 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return static_cast<std::uint16_t>(0x70 + (key - Qt::Key_F1));
  // Built once, on the first call. Qt reports Shift+Tab as Key_Backtab, so it shares Tab's code.
  static const std::unordered_map<int, std::uint16_t> table{
      {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},
      {Qt::Key_Clear, 0x0C},     {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},
      {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11},  {Qt::Key_Alt, 0x12},
      {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B},
      {Qt::Key_Space, 0x20},     {Qt::Key_PageUp, 0x21},   {Qt::Key_PageDown, 0x22},
      {Qt::Key_End, 0x23},       {Qt::Key_Home, 0x24},     {Qt::Key_Left, 0x25},
      {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},    {Qt::Key_Down, 0x28},
      {Qt::Key_Print, 0x2C},     {Qt::Key_Insert, 0x2D},   {Qt::Key_Delete, 0x2E},
      {Qt::Key_Meta, 0x5B},      {Qt::Key_Menu, 0x5D},     {Qt::Key_NumLock, 0x90},
      {Qt::Key_ScrollLock, 0x91},
  };
  const auto found = table.find(key);
  // 0 means the key has no code here, as with punctuation.
  return found == table.end() ? 0 : found->second;
}

TShiftState ShiftState(Qt::KeyboardModifiers modifiers) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  return shift;
}

}  // namespace forms
