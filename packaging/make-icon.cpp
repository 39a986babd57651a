// Writes the program's icon as a PNG of the given size, for the hicolor icon theme:
//   make-icon SIZE FILE
#include <cstdio>
#include <cstdlib>

#include "artwork.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: make-icon SIZE FILE\n");
        return 2;
    }
    const QImage icon = AppIcon(std::atoi(argv[1]));
    if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
