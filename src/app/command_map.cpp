/*
 * Creates menu items and gives them their access keys. An action carries its caption twice: plain
 * in a property, and as display text, where each "&" is doubled and one more may mark the access
 * key. MenuBuilder fills one menu and records named items in the caller's hash. assignAccessKeys()
 * wants the finished menu and rebuilds the texts from the plain captions, so a second run does not
 * pile up marks.
 */
#include "app/command_map.h"

#include "app/image_list.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace {
const char *const kCaptionProperty = "designedCaption";
}

QString designedCaption(const QAction *action)
{
    const QVariant caption = action->property(kCaptionProperty);
    // An action that never went through setDesignedCaption() has no property; its text comes back
    // as it is, with any "&" still in it.
    return caption.isValid() ? caption.toString() : action->text();
}

void setDesignedCaption(QAction *action, const QString &caption)
{
    action->setProperty(kCaptionProperty, caption);
    action->setText(QString(caption).replace(u'&', QStringLiteral("&&")));
}

MenuBuilder::MenuBuilder(QMenu *menu, QHash<QString, QAction *> &items)
    : m_menu(menu)
    , m_items(items)
{
}

QAction *MenuBuilder::add(const QString &name, QAction *action)
{
    m_menu->addAction(action);
    // A name used twice leads to the later item.
    if (!name.isEmpty())
        m_items.insert(name, action);
    return action;
}

QAction *MenuBuilder::item(const QString &name, const QString &caption, const QKeySequence &shortcut, int image,
                           std::function<void()> handler)
{
    auto *action = new QAction(m_menu);
    action->setObjectName(name);
    setDesignedCaption(action, caption);
    action->setShortcut(shortcut);
    action->setIcon(imageListIcon(image));
    if (handler)
        QObject::connect(action, &QAction::triggered, m_menu, [handler = std::move(handler)] { handler(); });
    return add(name, action);
}

QAction *MenuBuilder::action(const QString &name, QAction *action, const QKeySequence &shortcut)
{
    // A menu item bound to an action may carry a shortcut of its own; the action then
    // answers to that key as well.
    if (!shortcut.isEmpty() && !action->shortcuts().contains(shortcut))
        action->setShortcuts(action->shortcuts() << shortcut);
    return add(name, action);
}

QAction *MenuBuilder::separator()
{
    return m_menu->addSeparator();
}

QMenu *MenuBuilder::submenu(const QString &name, const QString &caption, int image)
{
    auto *sub = new QMenu(m_menu);
    sub->setObjectName(name);
    QAction *action = sub->menuAction();
    setDesignedCaption(action, caption);
    action->setIcon(imageListIcon(image));
    add(name, action);
    return sub;
}

void assignAccessKeys(const QList<QAction *> &actions)
{
    // Lower-case letters used so far in this menu; a submenu starts with an empty set of its own.
    QSet<QChar> taken;
    auto pick = [&taken](const QString &caption, bool wordStartsOnly) -> qsizetype {
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i];
            const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
            if (c.isLetterOrNumber() && (wordStart || !wordStartsOnly) && !taken.contains(c.toLower()))
                return i;
        }
        return -1;
    };
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        const QString caption = designedCaption(action);
        QString text = QString(caption).replace(u'&', QStringLiteral("&&"));
        // After "Создать" and "Открыть...", the only word start of "Сохранить" is taken; the
        // second pass skips "с" and "о" and marks "х".
        qsizetype at = pick(caption, true);
        if (at < 0)
            at = pick(caption, false);
        if (at >= 0) {
            taken.insert(caption[at].toLower());
            // Doubled "&" before the chosen letter shift its place in the display text.
            const qsizetype shift = caption.left(at).count(u'&');
            text.insert(at + shift, u'&');
        }
        // With no free letter the item still gets its text, just without a mark.
        action->setText(text);
        if (QMenu *sub = action->menu())
            assignAccessKeys(sub->actions());
    }
}
