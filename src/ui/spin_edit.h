#pragma once

#include <QAbstractSpinBox>

// A whole number as text with arrow buttons. Text that is not a whole number reads as
// 0. With bounds, the value is brought into them when it is set and when the box loses
// the focus, not while the user types.
class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr);

    void setBounds(int minimum, int maximum);
    void setIncrement(int increment) { m_increment = increment; }
    int increment() const { return m_increment; }

    int value() const;
    void setValue(int value);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int bounded(qint64 value) const;

    bool m_bounded = false;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_increment = 1;
};
