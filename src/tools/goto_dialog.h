#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class Workspace;

// "Переход": a line number and a position within the line; OK moves the caret of the
// current document there. One object for the whole run, so the fields keep the last
// values typed.
class GoToDialog : public QDialog {
    Q_OBJECT
public:
    explicit GoToDialog(Workspace &workspace);

    // OK and Enter: moves to the line, then to the position; an empty field takes the
    // focus and keeps the dialog open.
    void go();

    QLabel *lineLabel = nullptr;
    QLabel *positionLabel = nullptr;
    QSpinBox *lineField = nullptr;
    QSpinBox *positionField = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The field's whole number; false (after the error box) when it is not one.
    bool fieldValue(QSpinBox *field, int &value);
    static bool isEnter(const QEvent *event);

    Workspace &m_workspace;
};

