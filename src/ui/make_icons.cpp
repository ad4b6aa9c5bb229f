// Writes the program's icon as PNG files at the standard sizes of an icon theme:
// <folder>/<N>x<N>/tavrilex.png.
// Usage: make_icons <folder>

#include "ui/artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char **argv)
{
    // Has to come before the application object, whose constructor picks the platform plugin;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_icons <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2").arg(folder).arg(side);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so whatever the logo leaves bare would be
        // garbage without this.
        image.fill(Qt::transparent);
        {
            // Has a block of its own so that painting has ended before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paintLogo(painter, QRectF(0, 0, side, side));
        }
        // mkpath also succeeds for a folder that exists, so a second run overwrites the files.
        if (!QDir().mkpath(dir) || !image.save(dir + QStringLiteral("/tavrilex.png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
