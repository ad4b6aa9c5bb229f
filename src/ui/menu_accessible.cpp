/*
 * Answers a screen reader's questions about one menu item from the live QAction, keeping nothing
 * but a guarded pointer to it. menuItemAccessible is the factory Qt calls when it needs an
 * interface for an object; it wraps actions and declines other objects. Place, window, parent and
 * state all go through owner(), which looks for the menu or menu bar afresh on every call, so the
 * answers follow the menu on show. installMenuItemAccessibility has to run before Qt first asks
 * about an action, since Qt keeps the interface it was given.
 */
#include "ui/menu_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace {

QString withoutAmpersands(QString text)
{
    // After a removal i stands on the character that followed the mark, and ++i steps over it
    // unread: "A && &B" becomes "A & B".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&')
            text.remove(i, 1);  // "&&" keeps one
    }
    return text;
}

class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(QAction *action) : m_action(action) {}

    // Turns false once the action is destroyed or has been taken out of its last menu and menu
    // bar.
    bool isValid() const override { return m_action && owner(); }
    QObject *object() const override { return m_action; }

    QWindow *window() const override
    {
        QWidget *widget = owner();
        return widget ? widget->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(owner()); }
    // The submenu is the only child an item can have, so child() and indexOfChild() know index 0
    // alone.
    int childCount() const override { return m_action && m_action->menu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && childCount() ? QAccessible::queryAccessibleInterface(m_action->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && childCount() && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *sub = child(0);
        return sub && sub->rect().contains(x, y) ? sub : nullptr;
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_action)
            return {};
        switch (t) {
        case QAccessible::Name:
            return withoutAmpersands(m_action->text());
        case QAccessible::Accelerator:
            return m_action->shortcut().toString(QKeySequence::NativeText);
        case QAccessible::Description:
            return description();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        QWidget *widget = owner();
        QRect place;
        if (auto *bar = qobject_cast<QMenuBar *>(widget))
            place = bar->actionGeometry(m_action);
        else if (auto *menu = qobject_cast<QMenu *>(widget))
            place = menu->actionGeometry(m_action);
        // actionGeometry is in the widget's own coordinates, while accessibility wants screen
        // ones. An item with no owner or no valid geometry gets an empty rectangle.
        return widget && place.isValid() ? place.translated(widget->mapToGlobal(QPoint(0, 0))) : QRect();
    }

    QAccessible::Role role() const override
    {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        QWidget *widget = owner();
        // Without an action or an owner the default state goes back, with no flag set.
        if (!m_action || !widget)
            return s;
        if (!widget->isVisible() || !m_action->isVisible())
            s.invisible = true;
        if (auto *menu = qobject_cast<QMenu *>(widget))
            s.focused = menu->activeAction() == m_action;
        else if (auto *bar = qobject_cast<QMenuBar *>(widget))
            s.focused = bar->activeAction() == m_action;
        s.focusable = true;
        if (widget->style()->styleHint(QStyle::SH_Menu_MouseTracking))
            s.hotTracked = true;
        if (m_action->isSeparator() || !m_action->isEnabled())
            s.disabled = true;
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        s.hasPopup = m_action->menu() != nullptr;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!m_action || m_action->isSeparator())
            return {};
        // One action per item, and doAction() tells the two names apart: an item with a submenu
        // opens it, any other is pressed. A separator offers none.
        return {m_action->menu() ? showMenuAction() : pressAction()};
    }

    void doAction(const QString &name) override
    {
        if (!m_action || !m_action->isEnabled())
            return;
        if (name == pressAction()) {
            m_action->trigger();
        } else if (name == showMenuAction() && m_action->menu()) {
            // Works as a toggle: a submenu on show is hidden, otherwise the item is made the
            // active one of the bar or menu that holds it.
            if (m_action->menu()->isVisible())
                m_action->menu()->hide();
            else if (auto *bar = qobject_cast<QMenuBar *>(owner()))
                bar->setActiveAction(m_action);
            else if (auto *menu = qobject_cast<QMenu *>(owner()))
                menu->setActiveAction(m_action);
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The menu or menu bar the item is in: the one on show when the action is in more
    // than one.
    QWidget *owner() const
    {
        if (!m_action)
            return nullptr;
        // The fallback when no holder is visible: the first menu or menu bar in the list. Other
        // widgets the action was added to, such as tool bars, are passed over.
        QWidget *first = nullptr;
        for (QObject *object : m_action->associatedObjects()) {
            auto *widget = qobject_cast<QWidget *>(object);
            if (!widget || !(qobject_cast<QMenu *>(widget) || qobject_cast<QMenuBar *>(widget)))
                continue;
            if (widget->isVisible())
                return widget;
            if (!first)
                first = widget;
        }
        return first;
    }

    // text() has checked m_action before calling this, so it is used here without a test.
    QString description() const
    {
        QStringList parts;
        const QString keys = m_action->shortcut().toString(QKeySequence::NativeText);
        if (!keys.isEmpty())
            parts << keys;
        // A submenu comes before the check state, and a checked item adds nothing. An unchecked
        // switch with the shortcut Ctrl+W gives "Ctrl+W, не отмечено"; in an exclusive group the
        // second part is "не выбрано".
        if (m_action->menu())
            parts << QStringLiteral("подменю");
        else if (m_action->isCheckable() && !m_action->isChecked())
            parts << (m_action->actionGroup() && m_action->actionGroup()->isExclusive() ? QStringLiteral("не выбрано")
                                                                                        : QStringLiteral("не отмечено"));
        return parts.join(QStringLiteral(", "));
    }

    // Becomes null by itself when the action is destroyed, which may happen while Qt still holds
    // this interface.
    QPointer<QAction> m_action;
};

QAccessibleInterface *menuItemAccessible(const QString &, QObject *object)
{
    // Null for any other object lets Qt go on to its other factories.
    auto *action = qobject_cast<QAction *>(object);
    return action ? new MenuItemAccessible(action) : nullptr;
}

} // namespace

void installMenuItemAccessibility()
{
    // The initialiser of a static runs once, so later calls do nothing.
    static const bool installed = [] {
        QAccessible::installFactory(menuItemAccessible);
        return true;
    }();
    (void)installed;
}
