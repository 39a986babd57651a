#pragma once
// The layout's face and its stand-in on this system.
#include <QFont>

namespace platform {

// The layout's face at a size in points, set in pixels (round(pt * 96 / 72)) so that it is the same
// on every screen.
QFont layoutFont(double pt, bool bold = false);
int pointsToPixels(double pt);
// Makes "ＭＳ Ｐゴシック" resolve to IPAPGothic where it is not installed; call once before any
// control is made. The Windows build carries IPAPGothic inside the program and loads it then.
void registerFontSubstitutes();
// Whether a system with these font families has the layout's face, by its Japanese or English name.
bool hasLayoutFace(const QStringList& families);
// The stand-in carried in the program (a Qt resource); empty where the system provides it.
QString embeddedStandInFile();
extern const char* const kLayoutFace;

} // namespace platform
