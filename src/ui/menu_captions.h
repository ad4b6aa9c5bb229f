#pragma once

#include <QList>
#include <QString>

class QAction;

// The caption an item was designed with, without the access-key mark.
QString designedCaption(const QAction *action);
void setDesignedCaption(QAction *action, const QString &caption);

// Gives every item of one menu (and, in turn, of its submenus) a distinct access key:
// the first letter of a word not yet taken in that menu, else any letter not yet taken.
void assignAccessKeys(const QList<QAction *> &actions);
