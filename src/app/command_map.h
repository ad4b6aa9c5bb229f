#pragma once

#include <QHash>
#include <QList>
#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QObject;

// Builds one menu item after another, like reading the designed menu table: the
// designed caption (access keys are added later), shortcut, picture and handler.
class MenuBuilder {
public:
    MenuBuilder(QMenu *menu, QHash<QString, QAction *> &items);

    QAction *item(const QString &name, const QString &caption, const QKeySequence &shortcut = {},
                  int image = -1, std::function<void()> handler = {});
    QAction *action(const QString &name, QAction *action, const QKeySequence &shortcut = {});
    QAction *separator();
    QMenu *submenu(const QString &name, const QString &caption, int image = -1);

private:
    QAction *add(const QString &name, QAction *action);

    QMenu *m_menu;
    QHash<QString, QAction *> &m_items;
};

// The caption an item was designed with, without the access-key mark.
QString designedCaption(const QAction *action);
void setDesignedCaption(QAction *action, const QString &caption);

// Gives every item of one menu (and, in turn, of its submenus) a distinct access key:
// the first letter of a word not yet taken in that menu, else any letter not yet taken.
void assignAccessKeys(const QList<QAction *> &actions);
