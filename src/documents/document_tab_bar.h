#pragma once

#include "core/stored_color.h"

#include <QList>
#include <QTabBar>
#include <functional>

// The document tab strip: flat tabs (the selected one filled with a vertical gradient,
// a tab under the mouse with the hover colours), icon then caption, scroll arrows when
// the tabs do not fit, and one close button at the right end that acts on the selected
// tab. Tabs cannot be dragged into another order, so tab i always stays with slot i.
class DocumentTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit DocumentTabBar(QWidget *parent = nullptr);

    // Selected gradient colours (repaints), and hover colours (stored without a repaint;
    // they show from the next repaint on). The hover border uses `color`.
    void setSelectedColors(StoredColor color, StoredColor colorTo);
    void setHoverColors(StoredColor color, StoredColor colorTo);
    StoredColor selectedColor() const { return m_selectedColor; }
    StoredColor selectedColorTo() const { return m_selectedColorTo; }
    StoredColor hoverColor() const { return m_hoverColor; }
    StoredColor hoverColorTo() const { return m_hoverColorTo; }

    // Whether the strip's close button acts on tab index when it is selected; off for a
    // newly added tab.
    void setTabShowClose(int index, bool show);
    bool tabShowClose(int index) const;

    // The 12 x 12 close square, 3 px from the top and from the right end.
    QRect closeButtonRect() const;

    // Closes the selected tab k (what a click on the close button does when k has its
    // ShowClose flag):
    // 1. emit canClose(k, flag) with flag true; stop if a handler set it false;
    // 2. select the neighbour (k-1, or the last tab when k is 0; nothing when k is the
    //    only tab), which emits currentChanged;
    // 3. emit tabClose(k);
    // 4. remove tab k without emitting currentChanged; the selected index then follows
    //    the removal (the last tab after closing tab 0, -1 after closing the only tab).
    void closeSelectedTab();

    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;

    // Where Tab goes from the strip: the text of the selected tab's document.
    void setTextOfTab(std::function<QWidget *()> text) { m_textOfTab = std::move(text); }

signals:
    void canClose(int index, bool &canClose);
    void tabClose(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void tabLayoutChange() override;
    bool focusNextPrevChild(bool next) override;

private:
    int naturalTabWidth(int index) const;
    int closeAreaLeft() const;
    bool closeButtonEnabled() const;
    void setHoverIndex(int index);
    void paintTab(QPainter &painter, int index) const;
    void paintSelectedTab(QPainter &painter, const QRect &rect) const;
    void paintHoveredTab(QPainter &painter, const QRect &rect) const;
    void paintTabContents(QPainter &painter, int index, const QRect &rect) const;
    void paintCloseButton(QPainter &painter) const;
    QRect tabPaintRect(int index) const;

    StoredColor m_selectedColor = clWhite;
    StoredColor m_selectedColorTo = clBtnFace;
    StoredColor m_hoverColor = clNone;
    StoredColor m_hoverColorTo = clNone;
    QList<bool> m_showClose;
    int m_hoverIndex = -1;
    bool m_closePressed = false;
    std::function<QWidget *()> m_textOfTab;
};
