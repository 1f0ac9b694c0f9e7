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
// Key is a Windows virtual-key code (VK_SPACE = 32); see virtual_key.h.
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;

}  // namespace forms
