/*
 * Fills one icon with four separately drawn sizes before the window copies it.
 */
#include "windowicon.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include "artwork.h"

void setUpWindowIcon(QWidget& window) {
    QIcon icon;
    for (int px : {16, 32, 64, 128})
        icon.addPixmap(QPixmap::fromImage(AppIcon(px)));
    window.setWindowIcon(icon);
}
