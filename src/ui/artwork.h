#pragma once

#include <QPixmap>

class QPainter;
class QRectF;

// The product's own pictures, drawn at run time so that they stay sharp at any
// device pixel ratio and need no files.

// The logo mark (a rounded tile with a "T" over lines of text) inside box, with nothing
// painted outside the tile.
void paintLogo(QPainter &painter, const QRectF &box);
// The logo on a transparent background, side × side device-independent pixels.
QPixmap logoPicture(int side, qreal devicePixelRatio = 1.0);
// The splash picture: 400 × 250 device-independent pixels, opaque.
QPixmap splashPicture(qreal devicePixelRatio = 1.0);
