#include "forms/qt/graphics_qt.h"

#include <algorithm>
#include <cstdlib>

namespace forms {

void InstallFontSubstitutes() {
  // Ume P Gothic's line is one em, as the designed face's is, so the strip
  // keeps its designed size; IPAPGothic's is 1.076 em. Each by its English
  // and its Japanese family name.
  QFont::insertSubstitutions(QString::fromUtf8("ＭＳ Ｐゴシック"),
                             {"Ume P Gothic", QString::fromUtf8("梅Pゴシック"), "IPAPGothic",
                              QString::fromUtf8("IPA Pゴシック")});
  QFont::insertSubstitutions("MS Sans Serif", {"DejaVu Sans", "Liberation Sans"});
}

QColor ToQColor(TColor color, const QPalette& palette) {
  if (IsSystemColor(color)) {
    const auto role = [&] {
      switch (color) {
        case clBtnShadow: return QPalette::Dark;
        case clBtnHighlight: return QPalette::Light;
        case clWindowText: return QPalette::WindowText;
        default: return QPalette::Button;
      }
    }();
    return palette.color(QPalette::Active, role);
  }
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

QFont ToQFont(const TFont& font) {
  QFont result(QString::fromStdString(font.Name));
  result.setPixelSize(std::max(1, std::abs(font.Height)));
  result.setWeight((font.Style & fsBold) ? QFont::Bold : QFont::Normal);
  result.setItalic(font.Style & fsItalic);
  result.setUnderline(font.Style & fsUnderline);
  result.setStrikeOut(font.Style & fsStrikeOut);
  return result;
}

}  // namespace forms
