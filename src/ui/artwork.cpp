/*
 * Draws the logo and the splash picture with painter calls into transparent pixmaps. blankPixmap
 * sets the pixel ratio, so the other functions work in device-independent units at whatever
 * resolution. paintLogo fits its drawing into the box it is given and serves both pictures.
 * splashPicture paints from back to front: background, text bars, logo, texts and finally the
 * border.
 */
#include "ui/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QSize kSplashSize(400, 250);

// At a ratio of 1.5, a size of 400 × 250 gives 600 × 375 real pixels that are still addressed as
// 400 × 250.
QPixmap blankPixmap(QSize size, qreal devicePixelRatio)
{
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents; clearing it also keeps the area around the logo's round
    // corners see-through.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QFont artFont(int pixelSize, QFont::Weight weight)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// Background: a deep blue to teal diagonal with a soft light behind the logo.
void paintSplashBackground(QPainter &painter, const QRectF &area)
{
    QLinearGradient sky(area.topLeft(), area.bottomRight());
    sky.setColorAt(0.0, QColor(0x14, 0x21, 0x3d));
    sky.setColorAt(0.55, QColor(0x1d, 0x4e, 0x6e));
    sky.setColorAt(1.0, QColor(0x2a, 0x8a, 0x8f));
    painter.fillRect(area, sky);

    // Centred on the logo, which splashPicture puts at 36,77 with a side of 96: 36 + 48 = 84 and
    // 77 + 48 = 125.
    QRadialGradient glow(QPointF(84, 125), 170);
    glow.setColorAt(0.0, QColor(255, 255, 255, 46));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(area, glow);
}

// Faint lines of "text" along the bottom, a hint of what the program edits.
void paintTextTexture(QPainter &painter)
{
    static const int lengths[] = {120, 84, 150, 60, 104, 132, 72, 96};
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 20));
    int x = 18;
    for (int i = 0; i < 8; ++i) {
        // Bars alternate between rows at y 214 and 223. The first is 60 wide and spans x 18 to 78;
        // the second starts 10 further on, at 88.
        const int y = 214 + (i % 2) * 9;
        painter.drawRoundedRect(QRectF(x, y, lengths[i] / 2.0, 4), 2, 2);
        x += lengths[i] / 2 + 10;
    }
}

void paintSplashTexts(QPainter &painter)
{
    const QString name = QStringLiteral("Tavrilex");
    painter.setFont(artFont(52, QFont::Bold));
    // The dark copy is painted first, two units right and down, so that the white name covers all
    // but its edge.
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(QPointF(154, 132), name);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(152, 130), name);

    painter.setFont(artFont(16, QFont::Normal));
    painter.setPen(QColor(0xbf, 0xe6, 0xee));
    painter.drawText(QPointF(155, 158), QStringLiteral("Version 1.5"));

    painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // At y 172.5 a line one unit thick fills the row from 172 to 173; at a whole number,
    // antialiasing would smear it over two rows.
    painter.drawLine(QPointF(155, 172.5), QPointF(372, 172.5));

    painter.setFont(artFont(13, QFont::Normal));
    painter.setPen(QColor(255, 255, 255, 175));
    painter.drawText(QPointF(155, 192), QStringLiteral("Текстовый редактор"));
}

} // namespace

void paintLogo(QPainter &painter, const QRectF &box)
{
    // Paired with restore(), so the caller gets its own coordinates, pen and brush back;
    // splashPicture goes on painting afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin before scaling, so the corner of box is not scaled itself. A side of 96
    // gives a factor of 2, and a box that is not square stretches the mark.
    painter.translate(box.topLeft());
    // The mark is designed on a 48-unit grid.
    painter.scale(box.width() / 48.0, box.height() / 48.0);

    QLinearGradient warm(QPointF(0, 0), QPointF(48, 48));
    warm.setColorAt(0.0, QColor(0xff, 0xb3, 0x47));
    warm.setColorAt(1.0, QColor(0xe4, 0x57, 0x2e));
    painter.setPen(QPen(QColor(0xa8, 0x3a, 0x1c), 1.2));
    painter.setBrush(warm);
    // Inset by 1 to hold the outline: the 1.2 pen reaches 0.6 outwards, to 0.4 and 47.6 on the
    // grid.
    painter.drawRoundedRect(QRectF(1, 1, 46, 46), 10, 10);

    // A "T" standing on two lines of text.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(9, 8, 30, 6.5), 2, 2);
    painter.drawRoundedRect(QRectF(20.5, 8, 7, 22), 2, 2);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRoundedRect(QRectF(9, 33.5, 30, 3.5), 1.75, 1.75);
    painter.drawRoundedRect(QRectF(9, 39.5, 19, 3.5), 1.75, 1.75);
    painter.restore();
}

QPixmap logoPicture(int side, qreal devicePixelRatio)
{
    QPixmap pixmap = blankPixmap(QSize(side, side), devicePixelRatio);
    QPainter painter(&pixmap);
    paintLogo(painter, QRectF(0, 0, side, side));
    return pixmap;
}

QPixmap splashPicture(qreal devicePixelRatio)
{
    QPixmap pixmap = blankPixmap(kSplashSize, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area(QPointF(0, 0), kSplashSize);
    paintSplashBackground(painter, area);
    paintTextTexture(painter);
    paintLogo(painter, QRectF(36, 77, 96, 96));
    paintSplashTexts(painter);
    painter.setPen(QColor(0x0b, 0x14, 0x26));
    painter.setBrush(Qt::NoBrush);
    // Moving each edge in by half a unit centres the pen in the outermost row of pixels, so the
    // border is neither cut off nor blurred.
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    return pixmap;
}
