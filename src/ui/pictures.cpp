#include "ui/pictures.h"

#include <QPainter>
#include <QPixmap>


// The compiled-in pictures live in this library; a static library must register them.
void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

QIcon pictureIcon(Picture picture)
{
    const int index = int(picture);
    if (index < 0 || index >= kPictureCount)
        return {};
    initResources();
    if (picture == Picture::FindInFiles) {
        // A folder with the magnifier of Find over its lower right corner.
        static const QPixmap drawn = [] {
            QPixmap folder = pictureIcon(Picture::Open).pixmap(16, 16);
            const QPixmap glass = pictureIcon(Picture::Find).pixmap(16, 16);
            QPainter painter(&folder);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(QRect(5, 5, 11, 11), glass);
            return folder;
        }();
        return QIcon(drawn);
    }
    return QIcon(QStringLiteral(":/images/main%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

QIcon schemePictureIcon(int index)
{
    if (index < 0 || index >= kSchemeImageCount)
        return {};
    initResources();
    return QIcon(QStringLiteral(":/images/scheme%1.png").arg(index));
}
