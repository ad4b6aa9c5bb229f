#include "tools/goto_dialog.h"

#include "documents/document.h"
#include "documents/workspace.h"
#include "editor/editor.h"
#include "ui/fit_text.h"
#include "ui/prompts.h"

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

protected:
    // Losing the focus (to Tab, or to an error box) keeps what was typed, also an
    // empty or unfinished number, instead of putting the last whole number back.
    void focusOutEvent(QFocusEvent *event) override
    {
        const QString typed = lineEdit()->text();
        QSpinBox::focusOutEvent(event);
        if (lineEdit()->text() != typed)
            lineEdit()->setText(typed);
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

GoToDialog::GoToDialog(Workspace &workspace)
    : QDialog(workspace.window(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_workspace(workspace)
{
    setWindowTitle(QStringLiteral("Переход"));
    setFixedSize(277, 73);
    lineField = makeField(this, {8, 40, 73, 22});
    positionField = makeField(this, {96, 40, 73, 22});
    lineLabel = makeLabel(this, QStringLiteral("&Строка:"), lineField, {8, 16, 39, 13});
    positionLabel = makeLabel(this, QStringLiteral("П&озиция:"), positionField, {96, 16, 47, 13});
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(192, 13, 75, 23);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setGeometry(192, 40, 75, 23);
    // A click must not take the focus: a field losing it would replace an empty or
    // unfinished number by its previous value before OK reads it.
    for (QPushButton *button : {okButton, cancelButton})
        button->setFocusPolicy(Qt::TabFocus);
    connect(okButton, &QPushButton::clicked, this, &GoToDialog::go);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog sees Enter before the fields do.
    for (QSpinBox *field : {lineField, positionField}) {
        field->installEventFilter(this);
        field->findChild<QLineEdit *>()->installEventFilter(this);
    }
    widenToFitText(this);
}

bool GoToDialog::fieldValue(QSpinBox *field, int &value)
{
    bool ok = false;
    const QString text = field->text().trimmed();
    value = text.toInt(&ok);
    if (!ok) {
        m_workspace.prompts().error(this, QStringLiteral("'%1' is not a valid integer value").arg(text));
        field->setFocus();
    }
    return ok;
}

void GoToDialog::go()
{
    Document *doc = m_workspace.currentDocument();
    TextEditor *editor = doc ? doc->editor : nullptr;
    int line = 0;
    int position = 0;
    if (lineField->text().isEmpty()) {
        lineField->setFocus();
        return;
    }
    if (!fieldValue(lineField, line))
        return;
    if (editor)
        editor->setCaretLineColumn(line, editor->caretColumn());
    if (positionField->text().isEmpty()) {
        positionField->setFocus();
        return;
    }
    if (!fieldValue(positionField, position))
        return;
    if (editor)
        editor->setCaretLineColumn(editor->caretLine(), position);
    accept();
}

void GoToDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lineField->setFocus();
    lineField->selectAll();
}

bool GoToDialog::isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Enter acts as OK; Esc does nothing, as the dialog has no cancel button.
void GoToDialog::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event))
        go();
    else if (event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

bool GoToDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnter(event)) {
        go();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
