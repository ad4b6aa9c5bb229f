#include "tools/find_page.h"

#include "documents/document.h"
#include "documents/workspace.h"
#include "platform/prompts.h"
#include "platform/cp1251.h"
#include "platform/prompts.h"
#include "ui/fit_text.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

QLabel *addLabel(QWidget *page, const QString &caption, const QRect &bounds)
{
    auto *label = new QLabel(caption, page);
    label->setGeometry(bounds);
    label->setAccessibleName(caption);
    return label;
}

// A line edit reached by Tab selects its text as the focus arrives, so Qt announces the
// selection and caret before the focus, and a screen reader then takes the field for
// focused already and says nothing. This one selects once the focus is announced.
class FieldEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        const Qt::FocusReason reason = event->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason) {
            QLineEdit::focusInEvent(event);
            return;
        }
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
        if (text().isEmpty())
            return;  // nothing to select, and no event to follow the focus
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !hasSelectedText())
                selectAll();
        });
    }
};

QLineEdit *addEdit(QWidget *page, const QString &name, const QRect &bounds)
{
    auto *edit = new FieldEdit(page);
    edit->setGeometry(bounds);
    edit->setFrame(false);
    edit->setAccessibleName(name);
    return edit;
}

template <typename Control>
Control *addButton(QWidget *page, const QString &caption, const QRect &bounds)
{
    auto *control = new Control(caption, page);
    control->setGeometry(bounds);
    control->setAccessibleName(caption);
    return control;
}

} // namespace

FindPage::FindPage(Workspace &workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
{
    setAccessibleName(QStringLiteral("Поиск и замена"));
    buildControls();
    connect(findButton, &QPushButton::clicked, this, &FindPage::findNext);
    connect(replaceButton, &QPushButton::clicked, this, [this] { replace(replaceButton); });
    connect(replaceAllButton, &QPushButton::clicked, this, [this] { replace(replaceAllButton); });
}

void FindPage::buildControls()
{
    findLabel = addLabel(this, QStringLiteral("Найти:"), {11, 40, 34, 13});
    findField = addEdit(this, QStringLiteral("Найти"), {11, 56, 169, 19});
    findLabel->setBuddy(findField);
    upButton = addButton<QRadioButton>(this, QStringLiteral("Вверх"), {15, 82, 57, 17});
    downButton = addButton<QRadioButton>(this, QStringLiteral("Вниз"), {74, 82, 57, 17});
    downButton->setChecked(true);
    findButton = addButton<QPushButton>(this, QStringLiteral("Найти"), {11, 104, 83, 25});
    replaceLabel = addLabel(this, QStringLiteral("Заменить на:"), {11, 136, 68, 13});
    replaceField = addEdit(this, QStringLiteral("Заменить на"), {11, 152, 169, 19});
    replaceLabel->setBuddy(replaceField);
    replaceButton = addButton<QPushButton>(this, QStringLiteral("Заменить"), {11, 184, 83, 25});
    replaceAllButton = addButton<QPushButton>(this, QStringLiteral("Заменить Все"), {99, 184, 83, 25});
    wholeWordBox = addButton<QCheckBox>(this, QStringLiteral("Только слово целиком"), {16, 216, 145, 17});
    matchCaseBox = addButton<QCheckBox>(this, QStringLiteral("С учетом регистра"), {16, 233, 121, 17});
    widenToFitText(this);
}

SearchFlags FindPage::matchFlags() const
{
    SearchFlags flags;
    flags.setFlag(SearchFlag::WholeWord, wholeWordBox->isChecked());
    flags.setFlag(SearchFlag::MatchCase, matchCaseBox->isChecked());
    return flags;
}

void FindPage::reportEndOfDocument()
{
    m_workspace.prompts().message(this, kAppTitle, kEndOfDocumentText, QMessageBox::Information, QMessageBox::Ok);
}

void FindPage::findNext()
{
    const QString text = findField->text();
    if (text.isEmpty())
        return;
    SearchFlags flags = matchFlags();
    flags.setFlag(SearchFlag::Backwards, upButton->isChecked());
    Document *doc = m_workspace.currentDocument();
    if (!doc)
        return;
    if (doc->editor->searchReplace(cp1251::encode(text), {}, flags) == 0)
        reportEndOfDocument();
}

void FindPage::replace(QObject *sender)
{
    const QString text = findField->text();
    const QString replacement = replaceField->text();
    if (text.isEmpty() || replacement.isEmpty()) {
        m_workspace.prompts().message(m_workspace.window(), kAppTitle, kEmptyFieldText, QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    // Replacing always runs forwards, whatever the direction buttons say.
    SearchFlags flags = matchFlags();
    flags |= sender == replaceButton ? SearchFlag::ReplaceOne : SearchFlag::ReplaceAll;
    Document *doc = m_workspace.currentDocument();
    if (!doc)
        return;
    if (doc->editor->searchReplace(cp1251::encode(text), cp1251::encode(replacement), flags) == 0)
        reportEndOfDocument();
}
