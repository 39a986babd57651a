#pragma once
// The window as the program opens it, on a real X display: the benchmarks measure what X shows.
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <memory>

#include "form1.h"

// Null, with a message, when there is no X display or the window never appears.
inline std::unique_ptr<Form1> openRealWindow(const char* bench) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "%s: needs the xcb platform (an X display), got %s\n", bench,
                     qPrintable(QGuiApplication::platformName()));
        return nullptr;
    }
    Form1::SetUpApplication();
    auto form = std::make_unique<Form1>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    QTest::qWait(300);
    return form;
}
