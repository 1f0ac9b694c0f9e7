// The kinds of event handler a form description can bind.
#pragma once

#include <cstdint>
#include <functional>

namespace forms {

class TObject {
 public:
  virtual ~TObject() = default;
};

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;  // TShiftFlag bits

using TNotifyEvent = std::function<void(TObject* Sender)>;
// Key is a Windows virtual-key code, whatever the system: each realisation
// maps its keys to them. Tick is the tick at which the key went down.
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift,
                                     std::uint32_t Tick)>;

inline constexpr std::uint16_t kVkSpace = 32;  // Windows' VK_SPACE

}  // namespace forms
