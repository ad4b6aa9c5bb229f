#pragma once

#include "platform/editor.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TNoteForm;

// The tools panel's "Поиск и замена" page: the search and replacement fields, the
// direction, the whole-word and match-case switches, and the find and replace steps
// on the current document.
class FindPage : public QWidget {
    Q_OBJECT
public:
    FindPage(TNoteForm &form, QWidget *parent = nullptr);

    // One find step from the caret; an empty search text does nothing.
    void B_FindClick();
    // Replaces one match when sender is B_Replace, else every match after the caret.
    void B_ReplaceClick(QObject *sender);

    QLabel *Label5 = nullptr;
    QLineEdit *E_Find = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QPushButton *B_Find = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *E_Replace = nullptr;
    QPushButton *B_Replace = nullptr;
    QPushButton *B_ReplaceAll = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;

private:
    void buildControls();
    SearchFlags matchFlags() const;
    void reportEndOfDocument();

    TNoteForm &m_form;
};

inline const QString kEndOfDocumentText = QStringLiteral("Достигнут конец документа");
inline const QString kEmptyFieldText = QStringLiteral("Одно из полей не заполнено\t\rВведите текст");
