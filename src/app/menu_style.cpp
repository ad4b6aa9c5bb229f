/*
 * Raises menu items to a minimum height, which a menu can override through a property, and gives
 * separators a fixed one.
 */
#include "app/menu_style.h"

#include <QStyleOptionMenuItem>
#include <QWidget>

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type != CT_MenuItem)
        return result;
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (item && item->menuItemType == QStyleOptionMenuItem::Separator) {
        result.setHeight(5);
        return result;
    }
    int minimum = 20;
    if (widget) {
        const QVariant own = widget->property(kMenuItemHeightProperty);
        if (own.isValid())
            minimum = own.toInt();
    }
    // Only a minimum: a computed 16 becomes 20, a computed 26 stays.
    result.setHeight(std::max(result.height(), minimum));
    return result;
}
