#pragma once

#include "editor/editor.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Workspace;

// The tools panel's "Поиск и замена" page: the search and replacement fields, the
// direction, the whole-word and match-case switches, and the find and replace steps
// on the current document.
class FindPage : public QWidget {
    Q_OBJECT
public:
    FindPage(Workspace &workspace, QWidget *parent = nullptr);

    // One find step from the caret; an empty search text does nothing.
    void findNext();
    // Replaces one match when sender is replaceButton, else every match after the caret.
    void replace(QObject *sender);

    QLabel *findLabel = nullptr;
    QLineEdit *findField = nullptr;
    QRadioButton *upButton = nullptr;
    QRadioButton *downButton = nullptr;
    QPushButton *findButton = nullptr;
    QLabel *replaceLabel = nullptr;
    QLineEdit *replaceField = nullptr;
    QPushButton *replaceButton = nullptr;
    QPushButton *replaceAllButton = nullptr;
    QCheckBox *wholeWordBox = nullptr;
    QCheckBox *matchCaseBox = nullptr;

private:
    void buildControls();
    SearchFlags matchFlags() const;
    void reportEndOfDocument();

    Workspace &m_workspace;
};

inline const QString kEndOfDocumentText = QStringLiteral("Достигнут конец документа");
inline const QString kEmptyFieldText = QStringLiteral("Одно из полей не заполнено\t\rВведите текст");
