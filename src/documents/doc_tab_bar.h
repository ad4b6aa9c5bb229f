#pragma once

#include "platform/tcolor.h"

#include <QTabBar>

// The document tab strip: flat tabs, one close button at the right end that acts on
// the selected tab.
class TDocTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TDocTabBar(QWidget *parent = nullptr);
    void setSelectedColors(TColor color, TColor colorTo);
    void setHoverColors(TColor color, TColor colorTo);
    void setTabShowClose(int index, bool show);
    bool tabShowClose(int index) const;
    QRect closeButtonRect() const;
    void closeSelectedTab();
signals:
    void canClose(int index, bool &canClose);
    void tabClose(int index);
};
