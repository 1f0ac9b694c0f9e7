#include "forms/qt/graphics_qt.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <limits>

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

namespace {

// The family Qt is asked for: the named one where it is installed, else the
// first installed substitute, else the name (fontconfig's choice). One
// family, not the list: for a family it lacks and for each one behind the
// first, Qt asks fontconfig for fallbacks (FcFontSort), a millisecond of the
// start. Looked up once a name: the fonts of a running program stay.
QString InstalledFamily(const QString& name) {
  static QHash<QString, QString> chosen;
  if (const auto known = chosen.constFind(name); known != chosen.cend()) return *known;
  const QStringList installed = QFontDatabase::families();
  QString family = name;
  for (const QString& candidate : QStringList{name} + QFont::substitutes(name)) {
    if (installed.contains(candidate, Qt::CaseInsensitive)) {
      family = candidate;
      break;
    }
  }
  chosen.insert(name, family);
  return family;
}

}  // namespace

QFont ToQFont(const TFont& font) {
  QFont result(InstalledFamily(QString::fromStdString(font.Name)));
  // In 64 bits: the magnitude of the most negative int is no int.
  const auto pixels =
      std::clamp<long long>(std::llabs(font.Height), 1, std::numeric_limits<int>::max());
  result.setPixelSize(static_cast<int>(pixels));
  result.setWeight((font.Style & fsBold) ? QFont::Bold : QFont::Normal);
  result.setItalic(font.Style & fsItalic);
  result.setUnderline(font.Style & fsUnderline);
  result.setStrikeOut(font.Style & fsStrikeOut);
  return result;
}

}  // namespace forms
