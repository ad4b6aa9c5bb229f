#include "ui/pictures.h"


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
    return QIcon(QStringLiteral(":/images/main%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

QIcon schemePictureIcon(int index)
{
    if (index < 0 || index >= kSchemeImageCount)
        return {};
    initResources();
    return QIcon(QStringLiteral(":/images/scheme%1.png").arg(index));
}
