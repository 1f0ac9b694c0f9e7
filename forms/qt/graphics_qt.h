// Colours and fonts of form descriptions, as Qt draws them.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include "forms/graphics.h"

namespace forms {

// The face that stands in for a Windows face missing here, first choice first.
void InstallFontSubstitutes();

// Desktop colours from the palette's active group, so that a disabled or
// inactive window keeps its look: clBtnFace = Button, clBtnShadow = Dark,
// clBtnHighlight = Light, clWindowText = WindowText.
QColor ToQColor(TColor color, const QPalette& palette);

// Height -12 is a 12 px character height; a positive height is a cell height,
// which Qt does not distinguish, so its magnitude is used.
QFont ToQFont(const TFont& font);

}  // namespace forms
