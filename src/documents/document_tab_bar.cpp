/*
 * Lays out, paints and hit-tests a strip of document tabs that shares one close square at its
 * right end. Widths go from naturalTabWidth through tabSizeHint into QTabBar's layout, while
 * painting and mouse handling cut each layout rectangle back to its natural width. m_showClose
 * runs parallel to the tabs and is kept in step as they are inserted, removed or moved; the flag
 * of the selected tab decides whether the square works. A press on the square is remembered and
 * carried out on release by closeSelectedTab, which asks its listeners, tells them, and then
 * removes the tab.
 */
#include "documents/document_tab_bar.h"
#include "ui/resolve_color.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleOption>
#include <algorithm>

namespace {

constexpr int kStripHeight = 25;
constexpr int kTabTop = 2;          // top margin of the tabs
constexpr int kTabMarginLeft = 5;
constexpr int kTabMarginRight = 4;
constexpr int kIconGap = 2;
// With kCloseMargin on both sides the square reserves 12 + 2 * 3 = 18 px, which layout, clipping
// and hit tests all leave free of tabs.
constexpr int kCloseSize = 12;
constexpr int kCloseMargin = 3;
// The strip's right end that the close square keeps for itself.
constexpr int kCloseAreaWidth = kCloseSize + 2 * kCloseMargin;

constexpr StoredColor clBtnShadow = clSystem(16);
constexpr StoredColor clGrayText = clSystem(17);
constexpr StoredColor cl3DDkShadow = clSystem(21);

// Places the scroll arrows left of the close square and draws no tear indicators, so
// that QTabBar scrolls its tabs within the space left of the arrows.
class TabStripStyle : public QProxyStyle {
public:
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget) const override
    {
        switch (element) {
        case SE_TabBarScrollLeftButton:
        case SE_TabBarScrollRightButton: {
            // r.right() is the last pixel inside, so + 1 gives the exclusive edge. In a strip 400
            // px wide with arrows 16 px wide, right is 382, the left arrow starts at 350 and the
            // right one at 366.
            const int w = pixelMetric(PM_TabBarScrollButtonWidth, option, widget);
            const QRect r = option->rect;
            const int right = r.right() + 1 - kCloseAreaWidth;
            const int x = element == SE_TabBarScrollLeftButton ? right - 2 * w : right - w;
            return QRect(x, r.top(), w, r.height());
        }
        case SE_TabBarTearIndicatorLeft:
        case SE_TabBarTearIndicatorRight:
            return {};
        default:
            return QProxyStyle::subElementRect(element, option, widget);
        }
    }
};

// A vertical gradient from `from` to `to`; a solid fill when `to` has no colour.
QBrush verticalGradient(const QRect &rect, const QColor &from, const QColor &to)
{
    if (!to.isValid())
        return from;
    // The gradient lies in widget coordinates, so it has to be built from the place it fills; rows
    // outside its two ends take the nearest end colour.
    QLinearGradient gradient(0, rect.top(), 0, rect.bottom());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

} // namespace

DocumentTabBar::DocumentTabBar(QWidget *parent)
    : QTabBar(parent)
{
    auto *style = new TabStripStyle;
    // setStyle does not take ownership, so this parent link is what frees the style together with
    // the strip.
    style->setParent(this);
    setStyle(style);

    QFont tabFont(QStringLiteral("Tahoma"));
    tabFont.setPixelSize(11);
    setFont(tabFont);
    setFixedHeight(kStripHeight);
    setIconSize(QSize(16, 16));
    setDrawBase(false);
    setExpanding(false);
    // Captions are never shortened: naturalTabWidth measures the whole text, and tabs that do not
    // fit are scrolled.
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    setMovable(false);
    setTabsClosable(false);
    // Without tracking, move events come only while a button is held, and the hover look would not
    // follow the mouse.
    setMouseTracking(true);
    // Dragging is off, so this serves moves made by a moveTab call; the flag has to travel with
    // its tab.
    connect(this, &QTabBar::tabMoved, this, [this](int from, int to) {
        if (from < m_showClose.size() && to < m_showClose.size())
            m_showClose.move(from, to);
    });
}

void DocumentTabBar::setSelectedColors(StoredColor color, StoredColor colorTo)
{
    m_selectedColor = color;
    m_selectedColorTo = colorTo;
    update();
}

void DocumentTabBar::setHoverColors(StoredColor color, StoredColor colorTo)
{
    m_hoverColor = color;
    m_hoverColorTo = colorTo;
}

// An index outside the list is ignored. Repainting the close square is enough, since no tab is
// drawn differently for this flag.
void DocumentTabBar::setTabShowClose(int index, bool show)
{
    if (index < 0 || index >= m_showClose.size())
        return;
    m_showClose[index] = show;
    update(closeButtonRect());
}

// False for any index out of range, including the -1 that currentIndex gives on an empty strip, so
// the close square is then disabled too.
bool DocumentTabBar::tabShowClose(int index) const
{
    return index >= 0 && index < m_showClose.size() && m_showClose[index];
}

QRect DocumentTabBar::closeButtonRect() const
{
    return QRect(width() - kCloseMargin - kCloseSize, kCloseMargin, kCloseSize, kCloseSize);
}

void DocumentTabBar::closeSelectedTab()
{
    const int k = currentIndex();
    if (k < 0)
        return;
    // Handlers answer through the reference, so they have to be connected directly and run inside
    // the emit; a queued one could not set the flag in time.
    bool allowed = true;
    emit canClose(k, allowed);
    // A handler may have removed tabs meanwhile, so k is checked against the count again here and
    // after tabClose.
    if (!allowed || k >= count())
        return;
    // With four tabs, closing tab 2 selects tab 1, and closing tab 0 selects tab 3, which becomes
    // index 2 once tab 0 is gone.
    if (count() > 1)
        setCurrentIndex(k == 0 ? count() - 1 : k - 1);
    emit tabClose(k);
    if (k >= count())
        return;
    // The handlers have already seen the neighbour selected; the index shift that the
    // removal causes is not a change of document.
    const QSignalBlocker blocker(this);
    removeTab(k);
    update();
}

int DocumentTabBar::naturalTabWidth(int index) const
{
    // A caption 60 px wide takes 5 + 60 + 4 = 69 px, and 16 + 2 more with an icon, 87 in all.
    int w = kTabMarginLeft + fontMetrics().horizontalAdvance(tabText(index)) + kTabMarginRight;
    if (!tabIcon(index).isNull())
        w += iconSize().width() + kIconGap;
    return w;
}

// The last tab is widened by the close square's room when that decides whether the tabs
// fit, so that QTabBar shows its scroll arrows before a tab slides under the square.
QSize DocumentTabBar::tabSizeHint(int index) const
{
    int w = naturalTabWidth(index);
    if (index == count() - 1) {
        int total = 0;
        for (int i = 0; i < count(); ++i)
            total += naturalTabWidth(i);
        // Tabs of 100, 120 and 100 px total 320 in a strip of 330, so the last asks for 118; the
        // sum of 338 no longer fits and the arrows appear. A total already above the width brings
        // them up without this.
        if (total <= width())
            w += kCloseAreaWidth;
    }
    return QSize(w, kStripHeight);
}

// The same as the full hint, so the layout cannot squeeze tabs below their captions and has to
// scroll instead.
QSize DocumentTabBar::minimumTabSizeHint(int index) const
{
    return tabSizeHint(index);
}

int DocumentTabBar::closeAreaLeft() const
{
    return width() - kCloseAreaWidth;
}

bool DocumentTabBar::closeButtonEnabled() const
{
    return tabShowClose(currentIndex());
}

// The painted part of a tab: its layout rectangle without the last tab's extra room.
QRect DocumentTabBar::tabPaintRect(int index) const
{
    QRect r = tabRect(index);
    // A last tab widened from 100 to 118 px is painted 100 wide; the rest stays bare strip and
    // does not react to the mouse.
    r.setWidth(std::min(r.width(), naturalTabWidth(index)));
    return r;
}

void DocumentTabBar::setHoverIndex(int index)
{
    // Mouse moves within one tab end here, without a repaint for each event.
    if (index == m_hoverIndex)
        return;
    if (m_hoverIndex >= 0 && m_hoverIndex < count())
        update(tabRect(m_hoverIndex));
    m_hoverIndex = index;
    if (index >= 0)
        update(tabRect(index));
}

void DocumentTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole strip is drawn here without QTabBar's painting. The base line goes in before the
    // tabs, so that the selected tab can cover it and look open below.
    painter.fillRect(rect(), resolveColor(clBtnFace));
    painter.setPen(resolveColor(clBtnShadow));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);

    // The clip keeps tabs that reach past the strip's usable width out of the close square's room;
    // it has to be lifted before the square itself is drawn.
    painter.save();
    painter.setClipRect(QRect(0, 0, closeAreaLeft(), height()));
    for (int i = 0; i < count(); ++i) {
        if (i != currentIndex())
            paintTab(painter, i);
    }
    // Painted last, so that its frame lies over the edges of its neighbours.
    if (currentIndex() >= 0)
        paintTab(painter, currentIndex());
    painter.restore();
    paintCloseButton(painter);
}

void DocumentTabBar::paintTab(QPainter &painter, int index) const
{
    const QRect r = tabPaintRect(index);
    if (index == currentIndex()) {
        paintSelectedTab(painter, r);
        paintTabContents(painter, index, r.translated(0, 1)); // the selected tab sits 1 px lower
        return;
    }
    if (index == m_hoverIndex && isTabEnabled(index))
        paintHoveredTab(painter, r);
    // The separator on the right edge is left out next to the selected tab, whose own left border
    // stands there.
    if (index + 1 != currentIndex()) {
        painter.setPen(resolveColor(clBtnShadow));
        painter.drawLine(r.right(), kTabTop + 4, r.right(), height() - 6);
    }
    paintTabContents(painter, index, r);
}

// Gradient body from the top margin down over the strip's base line, framed on three
// sides, open towards the document below.
void DocumentTabBar::paintSelectedTab(QPainter &painter, const QRect &rect) const
{
    // In a strip 25 px high the body takes rows 2 to 24, and row 24 is the one that holds the base
    // line.
    const QRect body(rect.left(), kTabTop, rect.width(), height() - kTabTop);
    const QColor from = resolveColor(m_selectedColor);
    const QColor to = resolveColor(m_selectedColorTo);
    if (from.isValid())
        painter.fillRect(body, verticalGradient(body.adjusted(0, 1, 0, 0), from, to));
    painter.setPen(resolveColor(clBtnShadow));
    painter.drawLine(body.topLeft(), body.topRight());
    painter.drawLine(body.topLeft(), body.bottomLeft());
    painter.setPen(resolveColor(cl3DDkShadow));
    painter.drawLine(body.topRight(), body.bottomRight());
}

void DocumentTabBar::paintHoveredTab(QPainter &painter, const QRect &rect) const
{
    // No valid start colour means no hover look at all, border included.
    const QColor from = resolveColor(m_hoverColor);
    if (!from.isValid())
        return;
    // Rows 3 to 23 in a strip 25 px high: one row short of the base line, which stays visible
    // under a hovered tab.
    const QRect body(rect.left(), kTabTop + 1, rect.width(), height() - kTabTop - 2);
    painter.fillRect(body, verticalGradient(body, from, resolveColor(m_hoverColorTo)));
    painter.setPen(from);
    // An outline one pixel wide reaches one pixel past the given size, so the rectangle is reduced
    // to keep it inside the body.
    painter.drawRect(body.adjusted(0, 0, -1, -1));
}

void DocumentTabBar::paintTabContents(QPainter &painter, int index, const QRect &rect) const
{
    int x = rect.left() + kTabMarginLeft;
    const QIcon icon = tabIcon(index);
    if (!icon.isNull()) {
        const QSize size = iconSize();
        const QRect iconRect(x, rect.top() + (rect.height() - size.height()) / 2, size.width(),
                             size.height());
        icon.paint(&painter, iconRect, Qt::AlignCenter,
                   isTabEnabled(index) ? QIcon::Normal : QIcon::Disabled);
        x += size.width() + kIconGap;
    }
    painter.setPen(resolveColor(isTabEnabled(index) ? clWindowText : clGrayText));
    const QRect textRect(x, rect.top(), rect.right() - x, rect.height());
    // Drawn without the mnemonic flag, so "&" in a file name appears as it is instead of
    // underlining the next letter.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     tabText(index));
}

// A small square with an "x"; grey when the selected tab cannot be closed this way.
void DocumentTabBar::paintCloseButton(QPainter &painter) const
{
    const QRect r = closeButtonRect();
    const bool enabled = closeButtonEnabled();
    painter.fillRect(r, resolveColor(clBtnFace));
    painter.setPen(resolveColor(enabled ? clGrayText : clBtnShadow));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    QPen cross(resolveColor(enabled ? clWindowText : clBtnShadow));
    cross.setWidthF(1.5);
    painter.save();
    // Smoothing is on for the cross alone; the outline above is drawn without it and stays sharp.
    // The inset of 3.5 px on each side leaves a 5 x 5 cross in the 12 px square.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(cross);
    const QRectF inner = QRectF(r).adjusted(3.5, 3.5, -3.5, -3.5);
    painter.drawLine(inner.topLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomLeft());
    painter.restore();
}

void DocumentTabBar::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // The press is taken even while the button is disabled, so that it does not reach a tab;
    // whether it closes anything is decided on release.
    if (event->button() == Qt::LeftButton && closeButtonRect().contains(pos)) {
        m_closePressed = true;
        event->accept();
        return;
    }
    // The close square's room and the spare end of the last tab select nothing.
    const int index = tabAt(pos);
    if (pos.x() >= closeAreaLeft() || (index >= 0 && !tabPaintRect(index).contains(pos))) {
        event->ignore();
        return;
    }
    QTabBar::mousePressEvent(event);
}

void DocumentTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_closePressed) {
        // Cleared first, because closeSelectedTab runs handlers before it returns. Releasing
        // outside the square, or with another button, calls the close off.
        m_closePressed = false;
        event->accept();
        if (event->button() == Qt::LeftButton
            && closeButtonRect().contains(event->position().toPoint()) && closeButtonEnabled())
            closeSelectedTab();
        return;
    }
    QTabBar::mouseReleaseEvent(event);
}

void DocumentTabBar::mouseMoveEvent(QMouseEvent *event)
{
    QTabBar::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    const int index = tabAt(pos);
    // tabAt works on layout rectangles, so the last tab's spare room and the part under the close
    // square have to be excluded by hand.
    const bool onTab = index >= 0 && pos.x() < closeAreaLeft() && tabPaintRect(index).contains(pos);
    setHoverIndex(onTab ? index : -1);
}

void DocumentTabBar::leaveEvent(QEvent *event)
{
    // No move event follows once the mouse is outside, so the hover has to be dropped here.
    setHoverIndex(-1);
    QTabBar::leaveEvent(event);
}

void DocumentTabBar::tabInserted(int index)
{
    // The new flag goes in at the tab's own place, pushing the later ones along with their tabs.
    // The hover index is dropped because it may now name another tab; the next mouse move finds it
    // again.
    m_showClose.insert(std::clamp<qsizetype>(index, 0, m_showClose.size()), false);
    m_hoverIndex = -1;
    QTabBar::tabInserted(index);
}

// Screen readers read a tab by its caption as drawn: "&" is a character of a file name
// here, not the mark of an access key.
void DocumentTabBar::tabLayoutChange()
{
    for (int i = 0; i < count(); ++i)
        setAccessibleTabName(i, tabText(i));
    QTabBar::tabLayoutChange();
}

void DocumentTabBar::tabRemoved(int index)
{
    if (index >= 0 && index < m_showClose.size())
        m_showClose.removeAt(index);
    m_hoverIndex = -1;
    QTabBar::tabRemoved(index);
}

bool DocumentTabBar::focusNextPrevChild(bool next)
{
    // Applies to Tab going forward; Shift+Tab, an unset callback or a strip without a document
    // keep QTabBar's own focus order.
    if (QWidget *text = next && m_textOfTab ? m_textOfTab() : nullptr) {
        text->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QTabBar::focusNextPrevChild(next);
}
