// Colours and fonts as form descriptions name them.
#pragma once

#include <cstdint>
#include <string>

namespace forms {

// 0x00BBGGRR for a fixed colour; 0x800000nn for the desktop's colour nn,
// which the toolkit looks up when it paints.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor kSystemColor = 0x80000000;
inline constexpr TColor clWindowText = kSystemColor | 8;
inline constexpr TColor clBtnFace = kSystemColor | 15;
inline constexpr TColor clBtnShadow = kSystemColor | 16;
inline constexpr TColor clBtnHighlight = kSystemColor | 20;

constexpr bool IsSystemColor(TColor color) { return (color & kSystemColor) != 0; }

inline constexpr int kDefaultCharset = 1;
inline constexpr int kShiftJisCharset = 128;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character height in pixels, leading excluded
  TColor Color = clWindowText;
  // Win32 passes it to GDI's font mapper beside the face; the Qt realisation
  // leaves it out and chooses by the face and the font configuration alone.
  int Charset = kDefaultCharset;
  unsigned Style = 0;  // TFontStyle flags
};

}  // namespace forms
