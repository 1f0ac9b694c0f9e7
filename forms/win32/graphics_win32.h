// Colours and fonts of form descriptions, as GDI draws them.
#pragma once

#include "forms/graphics.h"
#include <windows.h>

namespace forms::win32 {

// A desktop colour (clBtnFace, ...) through GetSysColor, a fixed one as it is.
COLORREF ToColorRef(TColor color);

// The font as described: its height (negative: character height), normal or
// bold weight, its character set, and the face name as stored, in UTF-16
// (the description's ANSI bytes would need the Shift-JIS code page).
HFONT CreateFontFor(const TFont& font);

// The size of a text in a font, on the screen.
SIZE TextExtent(HDC dc, const wchar_t* text, int length);

}  // namespace forms::win32
