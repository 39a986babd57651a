#include <QApplication>

#include "classroom.h"
#include "form1.h"
#include "process.h"
#if defined(__EMSCRIPTEN__)
#include "browser.h"
#include "keys.h"
#endif

int main(int argc, char** argv) {
    platform::prepareProcess(argv);
    // The program takes no command line: Qt gets the program's name alone, so that none of its own
    // options (-reverse, -stylesheet FILE, -style ...) changes the window or reads a file.
    char fallbackName[] = "proportion-walk";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
#if defined(__EMSCRIPTEN__)
    platform::loadPageFonts();
#endif
    QApplication::setApplicationName(QStringLiteral("proportion-walk"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.proportion_walk"));
    Form1::SetUpApplication();
    Form1 form;
    addClassroom(form);
    form.show();
#if defined(__EMSCRIPTEN__)
    platform::leaveKeysToBrowser(&form);
    if (auto* keys = form.findChild<WindowKeys*>())
        platform::fillPage(&form, keys->scale());
#endif
    return QApplication::exec();
}
