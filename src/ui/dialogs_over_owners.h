#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

// Installed on the application, shows every dialog over the window that owns it: the
// window of the dialog's parent widget, or the main window for a dialog made without
// one. Each time a dialog is shown it is made that window's transient (so that the
// window manager keeps it above its owner and never maps it below), takes the owner's
// stay-on-top state (a window kept above the others would otherwise cover its own
// dialogs), and once up it is activated, so that keys and clicks go to it.
class DialogsOverOwners : public QObject {
public:
    explicit DialogsOverOwners(QWidget *mainWindow, QObject *parent = nullptr);

    // The window a dialog belongs to.
    QWidget *ownerOf(const QDialog *dialog) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOverOwner(QDialog *dialog) const;

    QPointer<QWidget> m_mainWindow;
};
