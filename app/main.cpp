#include <QApplication>

#include "classroom.h"
#include "form1.h"
#include "process.h"

int main(int argc, char** argv) {
    platform::prepareProcess(argv);
    // The program takes no command line: Qt gets the program's name alone, so that none of its own
    // options (-reverse, -stylesheet FILE, -style ...) changes the window or reads a file.
    char fallbackName[] = "proportion-walk";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("proportion-walk"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.proportion_walk"));
    Form1::SetUpApplication();
    Form1 form;
    addClassroom(form);
    form.show();
    return QApplication::exec();
}
