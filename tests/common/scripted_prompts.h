#pragma once

#include "ui/prompts.h"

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
        QWidget *owner;
    };

    QMessageBox::StandardButton message(QWidget *owner, const QString &caption, const QString &text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) override
    {
        asked.append({caption, text, icon, buttons, owner});
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    }

    QString openFileName(QWidget *, const QString &filter, const QString &initialName) override
    {
        dialogs.append({QStringLiteral("open"), filter, initialName, QStringLiteral("Открыть")});
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }

    // Each answer is tried in turn while canClose keeps the dialog open; an empty
    // answer cancels.
    // The chosen filter comes from saveFilterAnswers (the first when empty).
    QString saveFileName(QWidget *, const QString &filter, const QString &initialName,
                         const SaveCanClose &canClose, int *filterIndex = nullptr,
                         const QString &title = QStringLiteral("Сохранить как")) override
    {
        dialogs.append({QStringLiteral("save"), filter, initialName, title});
        const int chosenFilter = saveFilterAnswers.isEmpty() ? 0 : saveFilterAnswers.takeFirst();
        if (filterIndex)
            *filterIndex = chosenFilter;
        while (!saveAnswers.isEmpty()) {
            const QString name = saveAnswers.takeFirst();
            if (name.isEmpty())
                return {};
            if (canClose(nullptr, name))
                return name;
        }
        return {};
    }

    // Answers from folderAnswers (cancelled when empty).
    QString folderName(QWidget *, const QString &title, const QString &start) override
    {
        dialogs.append({QStringLiteral("folder"), QString(), start, title});
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }

    // Answers from colorAnswers (an invalid colour cancels; cancelled when empty).
    QColor colorDialog(QWidget *, const QColor &initial) override
    {
        colorDialogs.append(initial);
        return colorAnswers.isEmpty() ? QColor() : colorAnswers.takeFirst();
    }

    // Records the question; answers from choiceAnswers (-1, closed, when empty).
    int choice(QWidget *owner, const QString &caption, const QString &text, QMessageBox::Icon icon,
               const QStringList &buttons) override
    {
        choices.append({caption, text, icon, buttons, owner});
        return choiceAnswers.isEmpty() ? -1 : choiceAnswers.takeFirst();
    }
    struct Choice {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QStringList buttons;
        QWidget *owner;
    };
    QList<Choice> choices;
    QList<int> choiceAnswers;

    struct Dialog {
        QString kind;
        QString filter;
        QString initialName;
        QString title;
    };

    QList<Asked> asked;
    QList<QMessageBox::StandardButton> answers;
    QList<Dialog> dialogs;
    QStringList openAnswers;
    QStringList folderAnswers;
    QStringList saveAnswers;
    QList<int> saveFilterAnswers;
    QList<QColor> colorDialogs;
    QList<QColor> colorAnswers;
};
