#include "app/Unit1.h"

#include <exception>
#include <type_traits>

#include "tempo/floating_point_error.h"

extern const forms::EmbeddedFile Unit1_form;

TForm1* Form1 = nullptr;

TForm1::TForm1() : TForm("TForm1", Unit1_form) {
  Publish("Panel1", Panel1);
  Publish("Panel2", Panel2);
  Publish("Panel3", Panel3);
  Publish("FormCreate", &TForm1::FormCreate);
  Publish("FormKeyDown", &TForm1::FormKeyDown);
}

void TForm1::FormCreate(forms::TObject*) {
  counter_.Reset();
  Panel1->SetCaption(counter_.DisplayText());
}

void TForm1::FormKeyDown(forms::TObject*, std::uint16_t& Key, forms::TShiftState,
                         std::uint32_t Tick) {
  if (Key != forms::kVkSpace) return;
  // Timed when the key went down, not when it is handled, so that a busy
  // machine or a screen reader holding the key does not move the tap. Tap
  // throws before touching the text when the tempo can't be computed; the
  // error box shows what reaches TApplication::Guard as a std::exception.
  static_assert(std::is_base_of_v<std::exception, tempo::EZeroDivide>);
  counter_.Tap(Tick);
  Panel1->SetCaption(counter_.DisplayText());
}
