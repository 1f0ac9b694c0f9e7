/*
 * Turns described colours and fonts into GDI's own, and measures text in whatever font the caller
 * has selected into the DC.
 */
#include "forms/win32/graphics_win32.h"

#include <cwchar>

#include "forms/win32/wide.h"

namespace forms::win32 {

COLORREF ToColorRef(TColor color) {
  // The low byte is the GetSysColor index.
  if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

// The caller owns the font and deletes it after deselecting it.
HFONT CreateFontFor(const TFont& font) {
  LOGFONTW logical{};
  logical.lfHeight = font.Height;
  logical.lfWeight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
  logical.lfItalic = (font.Style & fsItalic) ? TRUE : FALSE;
  logical.lfUnderline = (font.Style & fsUnderline) ? TRUE : FALSE;
  logical.lfStrikeOut = (font.Style & fsStrikeOut) ? TRUE : FALSE;
  logical.lfCharSet = static_cast<BYTE>(font.Charset);
  logical.lfOutPrecision = OUT_DEFAULT_PRECIS;
  logical.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logical.lfQuality = DEFAULT_QUALITY;
  logical.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring face = Wide(font.Name);
  // At most 31 units are copied, so the zeroed structure's last one still ends a longer name.
  wcsncpy(logical.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&logical);
}

SIZE TextExtent(HDC dc, const wchar_t* text, int length) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text, length, &size);
  return size;
}

}  // namespace forms::win32
