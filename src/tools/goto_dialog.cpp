#include "tools/goto_dialog.h"

#include "app/note_form.h"
#include "platform/editor.h"
#include "platform/prompts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <limits>


namespace {

// Typing takes digits, "+", "-" and the decimal separator; a text that is not a whole
// number stays in the field for OK to refuse with a message.
class NumberField : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

    QValidator::State validate(QString &input, int &) const override
    {
        const QString separator = locale().decimalPoint();
        for (const QChar c : input) {
            if (!(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && !separator.contains(c))
                return QValidator::Invalid;
        }
        bool whole = false;
        input.toInt(&whole);
        return whole ? QValidator::Acceptable : QValidator::Intermediate;
    }
};

// The fields impose no range: the arrows step by 1 without bound, negatives included.
QSpinBox *makeField(QWidget *parent, const QRect &bounds)
{
    auto *field = new NumberField(parent);
    field->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    field->setValue(0);
    field->setGeometry(bounds);
    return field;
}

QLabel *makeLabel(QWidget *parent, const QString &caption, QWidget *buddy, const QRect &bounds)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    label->setGeometry(bounds);
    return label;
}

} // namespace

TFPos::TFPos(TNoteForm &form)
    : QDialog(&form, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_form(form)
{
    setObjectName(QStringLiteral("FPos"));
    setWindowTitle(QStringLiteral("Переход"));
    setFixedSize(277, 73);
    SpinEdit1 = makeField(this, {8, 40, 73, 22});
    SpinEdit2 = makeField(this, {96, 40, 73, 22});
    Label1 = makeLabel(this, QStringLiteral("&Строка:"), SpinEdit1, {8, 16, 39, 13});
    Label2 = makeLabel(this, QStringLiteral("П&озиция:"), SpinEdit2, {96, 16, 47, 13});
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(192, 13, 75, 23);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setGeometry(192, 40, 75, 23);
    // A click must not take the focus: a field losing it would replace an empty or
    // unfinished number by its previous value before OK reads it.
    for (QPushButton *button : {Button1, Button2})
        button->setFocusPolicy(Qt::TabFocus);
    connect(Button1, &QPushButton::clicked, this, &TFPos::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog sees Enter before the fields do.
    for (QSpinBox *field : {SpinEdit1, SpinEdit2}) {
        field->installEventFilter(this);
        field->findChild<QLineEdit *>()->installEventFilter(this);
    }
}

bool TFPos::fieldValue(QSpinBox *field, int &value)
{
    bool ok = false;
    const QString text = field->text().trimmed();
    value = text.toInt(&ok);
    if (!ok)
        m_form.prompts().error(this, QStringLiteral("'%1' is not a valid integer value").arg(text));
    return ok;
}

void TFPos::Button1Click()
{
    TDocSlot *doc = m_form.currentDoc();
    TextEditor *editor = doc ? doc->Editor : nullptr;
    int line = 0;
    int position = 0;
    if (SpinEdit1->text().isEmpty()) {
        SpinEdit1->setFocus();
        return;
    }
    if (!fieldValue(SpinEdit1, line))
        return;
    if (editor)
        editor->setCaretLineColumn(line, editor->caretColumn());
    if (SpinEdit2->text().isEmpty()) {
        SpinEdit2->setFocus();
        return;
    }
    if (!fieldValue(SpinEdit2, position))
        return;
    if (editor)
        editor->setCaretLineColumn(editor->caretLine(), position);
    accept();
}

void TFPos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    SpinEdit1->setFocus();
    SpinEdit1->selectAll();
}

bool TFPos::isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Enter acts as OK; Esc does nothing, as the dialog has no cancel button.
void TFPos::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event))
        Button1Click();
    else if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

bool TFPos::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnter(event)) {
        Button1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
