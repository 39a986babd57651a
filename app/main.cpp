#include <QApplication>
#include <QStyleFactory>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

#include "form1.h"
#include "runtime.h"

namespace {
// Under a plain "C" locale the window's legacy title property would carry the Japanese caption as
// Latin-1 bytes; the program's texts are all UTF-8, so insist on a UTF-8 character type.
void useUtf8Locale() {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        std::setlocale(LC_ALL, "");
    }
}
} // namespace

int main(int argc, char** argv) {
    useUtf8Locale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("proportion-walk"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.proportion_walk"));
    platform::registerFontSubstitutes();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(platform::layoutFont(12));
    Form1 form;
    form.show();
    return QApplication::exec();
}
