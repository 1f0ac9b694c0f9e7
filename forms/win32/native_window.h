// The window behind a control, for the Win32 realisation only.
#pragma once

#include "forms/click_tracker.h"
#include "forms/control.h"
// After the forms headers: wingdi.h defines the charset names as macros.
#include <windows.h>

namespace forms::native {

class Window {
 public:
  explicit Window(TControl& control) : control_(control) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  TControl& Control() const { return control_; }

  HWND handle = nullptr;
  HFONT font = nullptr;  // the control's own, made at creation; deleted with it
  ClickTracker clicks;   // panels only

 private:
  TControl& control_;
};

}  // namespace forms::native
