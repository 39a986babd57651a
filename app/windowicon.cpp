// The window's icon, drawn at the sizes a desktop asks for.
#include <QIcon>
#include <QPixmap>

#include "artwork.h"
#include "form1.h"

void Form1::setUpWindowIcon() {
    QIcon icon;
    for (int px : {16, 32, 64, 128})
        icon.addPixmap(QPixmap::fromImage(AppIcon(px)));
    setWindowIcon(icon);
}
