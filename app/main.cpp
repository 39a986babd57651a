#include <QApplication>
#include <QStyleFactory>

#include "form1.h"
#include "runtime.h"

int main(int argc, char** argv) {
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
