/*
 * Keeps the number as the text of the line edit: value() parses it and setValue() writes it back
 * after clamping, so steps, new bounds and loss of focus all go through this pair. Digits too many
 * for an int pass validate() but read as 0.
 */
#include "ui/spin_edit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

SpinEdit::SpinEdit(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    setValue(0);
}

void SpinEdit::setBounds(int minimum, int maximum)
{
    m_bounded = true;
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    setValue(value());
}

// Takes 64 bits so that a step past the int range is clamped instead of wrapping: 2147483647 plus
// 1 stays 2147483647.
int SpinEdit::bounded(qint64 value) const
{
    const qint64 low = m_bounded ? m_minimum : std::numeric_limits<int>::min();
    const qint64 high = m_bounded ? m_maximum : std::numeric_limits<int>::max();
    return int(std::clamp(value, low, high));
}

int SpinEdit::value() const
{
    bool ok = false;
    const int number = text().trimmed().toInt(&ok);
    return ok ? number : 0;
}

void SpinEdit::setValue(int value)
{
    lineEdit()->setText(QString::number(bounded(value)));
}

void SpinEdit::stepBy(int steps)
{
    setValue(bounded(qint64(value()) + qint64(steps) * m_increment));
    selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    if (!m_bounded)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (value() < m_maximum)
        enabled |= StepUpEnabled;
    if (value() > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

// Digits with an optional sign; what they mean is settled when the value is read.
QValidator::State SpinEdit::validate(QString &input, int &) const
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d*\\s*$"));
    return number.match(input).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    // With bounds 1 to 10 an emptied box reads as 0 and becomes 1, while text already in range,
    // such as "+5", stays as typed.
    if (m_bounded && bounded(value()) != value())
        setValue(value());
    QAbstractSpinBox::focusOutEvent(event);
}
