#include "forms/form.h"

#include "forms/application.h"

namespace forms {

TForm::TForm(std::string className, EmbeddedFile description)
    : className_(std::move(className)), description_(description) {}

bool TForm::KeyDown(std::uint16_t key, TShiftState shift) {
  return !OnKeyDown || Application->Guard([&] { OnKeyDown(this, key, shift); });
}

}  // namespace forms
