#pragma once

#include <QProxyStyle>

// A menu may ask for another minimum item height through this property (int).
inline constexpr char kMenuItemHeightProperty[] = "minimumItemHeight";

// Drop-down and pop-up menu items at least 20 pixels high (or the menu's own minimum),
// separators 5.
class MenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
};
