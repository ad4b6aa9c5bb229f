#include "platform/prompts.h"

void Prompts::error(QWidget *owner, const QString &text)
{
    message(owner, kAppTitle, text, QMessageBox::Critical, QMessageBox::Ok);
}

QMessageBox::StandardButton DialogPrompts::message(QWidget *owner, const QString &caption, const QString &text,
                                                   QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    return QMessageBox::StandardButton(box.exec());
}
