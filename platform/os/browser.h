#pragma once
// The browser build (WebAssembly): what a page lacks that a desktop has. Only in that build.
#include <QKeySequence>
#include <QList>

class QWidget;

namespace platform {

class WindowScale;

// A page has no system faces: the face standing in for the layout face is a file the page preloads.
// Before Form1::SetUpApplication, whose substitutes come after this one.
void loadPageFonts();

// The page is the program's screen: the window full screen in it, the picture fitted and centred,
// and fitted anew whenever the page changes size (the browser's own full screen included).
void fillPage(QWidget* window, WindowScale& scale);

// The keys the browser keeps for itself (its full screen and zoom): the window's shortcuts for them
// are turned off, so that the keys reach the browser.
QList<QKeySequence> browserKeys();
void leaveKeysToBrowser(QWidget* window);

// Tells the page that the program has ended, so that it says so and how to start again.
void tellPageEnded();

} // namespace platform
