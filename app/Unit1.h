// The main window: the tempo display and the "Reset" key.
#pragma once

#include <cstdint>

#include "forms/form.h"
#include "forms/panel.h"
#include "tempo/tap_counter.h"

class TForm1 : public forms::TForm {
 public:
  TForm1();

  forms::TPanel* Panel1 = nullptr;  // the display
  forms::TPanel* Panel2 = nullptr;  // holds Panel3 at the right
  forms::TPanel* Panel3 = nullptr;  // "Reset"

  void FormCreate(forms::TObject* Sender);
  void FormKeyDown(forms::TObject* Sender, std::uint16_t& Key, forms::TShiftState Shift,
                   std::uint32_t Tick);

 private:
  tempo::TapCounter counter_;
};

extern TForm1* Form1;
