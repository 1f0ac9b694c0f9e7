#include "forms/form.h"

#include <string>

#include "forms/application.h"
#include "forms/form_loader.h"
#include "forms/mul_div.h"

namespace forms {

TForm::TForm(std::string className, EmbeddedFile description)
    : className_(std::move(className)), description_(description) {}

bool TForm::KeyDown(std::uint16_t key, TShiftState shift, std::uint32_t tick) {
  return !OnKeyDown || Application->Guard([&] { OnKeyDown(this, key, shift, tick); });
}

namespace {

bool Fits(int value) { return value >= -kMaxCoordinate && value <= kMaxCoordinate; }

bool Fits(const TControl& control) {
  for (const auto& child : control.Controls())
    if (!Fits(child->Left) || !Fits(child->Top) || !Fits(child->Width) ||
        !Fits(child->Height) || !Fits(child->Font.Height) || !Fits(*child))
      return false;
  return true;
}

}  // namespace

void TForm::Load() {
  const Token name = LoadDescription(*this);

  // Start-up scaling, once: the font follows the screen's pixels per inch,
  // and the layout follows the font's measured height. A desktop DPI beyond
  // 50 % to 500 % of the usual 96 is a mistake, not a screen: it would make a
  // strip that can't be seen or one larger than any screen, so it counts as
  // the design's own.
  int ppi = ScreenPixelsPerInch();
  if (ppi < kMinPixelsPerInch || ppi > kMaxPixelsPerInch) ppi = PixelsPerInch;
  if (ppi != PixelsPerInch) Font.Height = MulDiv(Font.Height, ppi, PixelsPerInch);
  const auto tooLarge = [&] {
    DescriptionError(description_.name, name,
                     "the form scaled to this screen exceeds " + std::to_string(kMaxCoordinate) +
                         " pixels");
  };
  // Measured first: the factor of the layout below is the font's height.
  if (!Fits(Font.Height)) tooLarge();
  const int measured = MeasureTextHeight(Font);
  if (measured != TextHeight) {
    ScaleControls(measured, TextHeight);
    ClientWidth = MulDiv(ClientWidth, measured, TextHeight);
    ClientHeight = MulDiv(ClientHeight, measured, TextHeight);
  }
  if (!Fits(ClientWidth) || !Fits(ClientHeight) || !Fits(*this)) tooLarge();
  AlignControls();

  CreateWindowHandle();
  if (OnCreate) Application->Guard([&] { OnCreate(this); });
}

bool TForm::ClientResized(int width, int height) {
  if (width == ClientWidth && height == ClientHeight) return false;
  if (width <= 0 || height <= 0 || !Fits(width) || !Fits(height)) return false;
  ClientWidth = width;
  ClientHeight = height;
  AlignControls();
  return true;
}

}  // namespace forms
