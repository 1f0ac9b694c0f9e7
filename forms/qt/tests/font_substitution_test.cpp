// The faces the program draws in, as the set-up installs them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextLayout>

#include "forms/qt/graphics_qt.h"

namespace forms {
namespace {

TFont DesignedFont(int height) {
  TFont font;
  font.Name = "ＭＳ Ｐゴシック";
  font.Height = height;
  return font;
}

TEST(FontSubstitution, TheDesignedFaceIsUmePGothicWithALineOfOneEm) {
  ASSERT_TRUE(QFontDatabase::families().contains("Ume P Gothic")) << "fonts-horai-umefont missing";
  ASSERT_TRUE(QFontDatabase::families().contains("IPAPGothic")) << "fonts-ipafont-gothic missing";
  // Both installed: the first substitute wins, and its line height is the
  // pixel size, as the designed face's, so the strip keeps its designed size.
  for (const int px : {12, 15, 18}) {
    const QFont font = ToQFont(DesignedFont(-px));
    EXPECT_EQ(QFontInfo(font).family(), "Ume P Gothic") << px << " px";
    EXPECT_EQ(QFontMetrics(font).height(), px) << px << " px";
  }
}

// Every glyph Qt lays the text out with, in whichever face it falls back to.
std::vector<quint32> Glyphs(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  std::vector<quint32> glyphs;
  for (const QGlyphRun& run : layout.glyphRuns())
    for (const quint32 glyph : run.glyphIndexes()) glyphs.push_back(glyph);
  return glyphs;
}

TEST(ErrorBoxText, EveryCharacterIsDrawnWithARealGlyph) {
  // Glyph 0 is a face's "missing" box; the message box's font finds every
  // character of the Japanese message in some installed face.
  const QString text = QString::fromUtf8("0 による浮動小数点数除算.");
  const std::vector<quint32> glyphs = Glyphs(text, QApplication::font("QMessageBox"));
  EXPECT_EQ(glyphs.size(), static_cast<std::size_t>(text.size()));
  for (std::size_t i = 0; i < glyphs.size(); ++i) EXPECT_NE(glyphs[i], 0u) << "glyph " << i;
  // The check itself sees a missing character.
  const std::vector<quint32> missing = Glyphs(QString(QChar(0xE000)), QApplication::font());
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0], 0u);
}

}  // namespace
}  // namespace forms
