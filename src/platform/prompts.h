#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Every question, notice and error box of the program goes through this interface,
// so that tests can answer them and check what was asked.
class Prompts {
public:
    virtual ~Prompts() = default;

    virtual QMessageBox::StandardButton message(QWidget *owner, const QString &caption, const QString &text,
                                                QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) = 0;

    // The application's standard error box: the text, an OK button and a stop icon.
    void error(QWidget *owner, const QString &text);
};

// Shows real Qt dialogs.
class DialogPrompts : public Prompts {
public:
    QMessageBox::StandardButton message(QWidget *owner, const QString &caption, const QString &text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) override;
};

inline const QString kAppTitle = QStringLiteral("Tavrilex");
