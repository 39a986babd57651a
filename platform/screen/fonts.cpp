#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>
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

bool hasLayoutFace(const QStringList& families) {
    return families.contains(QString::fromUtf8(kLayoutFace), Qt::CaseInsensitive) ||
           families.contains(QStringLiteral("MS PGothic"), Qt::CaseInsensitive);
}

QString embeddedStandInFile() {
#if defined(PW_EMBEDDED_FONT)
    return QStringLiteral(":/proportion-walk/fonts/ipagp.ttf");
#else
    return {};
#endif
}

void registerFontSubstitutes() {
    // A substitute is only looked up where the family itself is not found.
    QFont::insertSubstitution(QString::fromUtf8(kLayoutFace), QStringLiteral("IPAPGothic"));
    // Windows has no IPAPGothic, and a font file beside the program is not loaded: the one in the
    // program is, where the system lacks the layout's face (every Japanese Windows has it).
    if (const QString file = embeddedStandInFile();
        !file.isEmpty() && !hasLayoutFace(QFontDatabase::families()))
        QFontDatabase::addApplicationFont(file);
}

} // namespace platform
