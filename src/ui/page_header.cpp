/*
 * Draws a title bar by hand on a disabled tool button, without the style's own button painting.
 * The constructor gives a starting size; painting follows the current one, so an owner may resize
 * it.
 */
#include "ui/page_header.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr int kHeaderWidth = 193;
constexpr int kHeaderHeight = 25;
constexpr QPoint kShadowPos(43, 8);
constexpr QPoint kTitlePos(43, 7);
} // namespace

PageHeader::PageHeader(const QString &title, QWidget *parent)
    : QToolButton(parent)
    , m_title(title)
{
    setGeometry(0, 0, kHeaderWidth, kHeaderHeight);
    setEnabled(false);
    setAutoRaise(true);
    setText(title);
    setAccessibleName(title);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPixelSize(11);
    bold.setBold(true);
    setFont(bold);
}

void PageHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, Qt::white);
    // The Active group is named because the button is disabled, and its current group would give
    // the greyed colours.
    shade.setColorAt(1, palette().color(QPalette::Active, QPalette::Button));
    painter.fillRect(rect(), shade);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline reaches one pixel beyond its rectangle on the right and bottom, hence
    // the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The title twice: white one pixel lower, then in the text colour.
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    painter.setFont(font());
    painter.setPen(Qt::white);
    painter.drawText(QRect(kShadowPos, size()), flags, m_title);
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.drawText(QRect(kTitlePos, size()), flags, m_title);
}
