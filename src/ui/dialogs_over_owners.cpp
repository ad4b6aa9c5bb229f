#include "ui/dialogs_over_owners.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWindow>

DialogsOverOwners::DialogsOverOwners(QWidget *mainWindow, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
{
}

QWidget *DialogsOverOwners::ownerOf(const QDialog *dialog) const
{
    if (QWidget *parent = dialog->parentWidget())
        return parent->window();
    return dialog == m_mainWindow ? nullptr : m_mainWindow.data();
}

bool DialogsOverOwners::eventFilter(QObject *watched, QEvent *event)
{
    // A dialog's own show, before its window is mapped; not the window manager's
    // restoring of a minimised one.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow())
            placeOverOwner(dialog);
    }
    return QObject::eventFilter(watched, event);
}

void DialogsOverOwners::placeOverOwner(QDialog *dialog) const
{
    QWidget *owner = ownerOf(dialog);
    QWindow *window = dialog->windowHandle();
    if (!owner || !window)
        return;
    if (QWindow *ownerWindow = owner->windowHandle())
        window->setTransientParent(ownerWindow);
    const bool onTop = owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const Qt::WindowFlags flags = dialog->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags != dialog->windowFlags()) {
        // setWindowFlags would hide the dialog and make its native window anew.
        dialog->overrideWindowFlags(flags);
        window->setFlags(flags);
    }
    // After the show has mapped the window (a modal dialog's loop runs this). A window
    // manager raises the window it is asked to activate.
    QTimer::singleShot(0, dialog, [dialog] {
        if (dialog->isVisible())
            dialog->activateWindow();
    });
}
