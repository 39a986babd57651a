#pragma once
// The layout's face and its stand-in on this system.
#include <QFont>

namespace platform {

// The layout's face at a size in points, set in pixels (round(pt * 96 / 72)) so that it is the same
// on every screen.
QFont layoutFont(double pt, bool bold = false);
int pointsToPixels(double pt);
// Makes "ＭＳ Ｐゴシック" resolve to IPAPGothic; call once before any control is made.
void registerFontSubstitutes();
extern const char* const kLayoutFace;

} // namespace platform
