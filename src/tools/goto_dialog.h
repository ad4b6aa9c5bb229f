#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class TNoteForm;

// "Переход": a line number and a position within the line; OK moves the caret of the
// current document there. One object for the whole run, so the fields keep the last
// values typed.
class TFPos : public QDialog {
    Q_OBJECT
public:
    explicit TFPos(TNoteForm &form);

    // OK and Enter: moves to the line, then to the position; an empty field takes the
    // focus and keeps the dialog open.
    void Button1Click();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The field's whole number; false (after the error box) when it is not one.
    bool fieldValue(QSpinBox *field, int &value);
    static bool isEnter(const QEvent *event);

    TNoteForm &m_form;
};

