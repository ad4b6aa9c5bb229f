#pragma once

#include "platform/prompts.h"

#include <QList>
#include <QString>

// Records every box the program asks for and answers from a queue (Ok when empty).
class ScriptedPrompts : public Prompts {
public:
    struct Asked {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };

    QMessageBox::StandardButton message(QWidget *, const QString &caption, const QString &text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) override
    {
        asked.append({caption, text, icon, buttons});
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    }

    QList<Asked> asked;
    QList<QMessageBox::StandardButton> answers;
};
