#include "forms/form.h"

#include <optional>

#include "forms/application.h"
#include "forms/key_down_clock.h"
#include "forms/tick.h"

namespace forms {

TForm::TForm(std::string className, EmbeddedFile description)
    : className_(std::move(className)), description_(description) {}

namespace {

// The display's stamps are on our clock or not for the whole process.
KeyDownClock keyDownClock;
// The tick of the key-down being handled, if one is.
std::optional<std::uint32_t> messageTick;

}  // namespace

std::uint32_t GetMessageTime() { return messageTick ? *messageTick : GetTickCount(); }

bool TForm::KeyDown(std::uint16_t key, TShiftState shift, std::uint32_t stamp) {
  struct Scope {
    std::optional<std::uint32_t> outer = messageTick;
    ~Scope() { messageTick = outer; }
  } scope;
  messageTick = keyDownClock.TickOf(stamp, GetTickCount());
  return !OnKeyDown || Application->Guard([&] { OnKeyDown(this, key, shift); });
}

}  // namespace forms
