#include "fonts.h"

#include <cmath>

namespace platform {

const char* const kLayoutFace = "ＭＳ Ｐゴシック";

int pointsToPixels(double pt) {
    return int(std::lround(pt * 96.0 / 72.0));
}

QFont layoutFont(double pt, bool bold) {
    QFont f(QString::fromUtf8(kLayoutFace));
    f.setPixelSize(pointsToPixels(pt));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

void registerFontSubstitutes() {
    QFont::insertSubstitution(QString::fromUtf8(kLayoutFace), QStringLiteral("IPAPGothic"));
}

} // namespace platform
