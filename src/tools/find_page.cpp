/*
 * Lets the user search and replace in the current document. The buttons lead to findNext and
 * replace, which read the fields and switches afresh, encode the texts as Windows-1251 and leave
 * the work to the editor's searchReplace. A result of 0 from it brings up the end-of-document
 * message.
 */
#include "tools/find_page.h"

#include "core/cp1251.h"
#include "documents/document.h"
#include "documents/workspace.h"
#include "tools/page_controls.h"
#include "ui/fit_text.h"
#include "ui/prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

FindPage::FindPage(Workspace &workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
{
    setAccessibleName(QStringLiteral("Поиск и замена"));
    // The controls are null until this call, so the connections come after it.
    buildControls();
    connect(findButton, &QPushButton::clicked, this, &FindPage::findNext);
    // replace tells its two modes apart by the button it is handed.
    connect(replaceButton, &QPushButton::clicked, this, [this] { replace(replaceButton); });
    connect(replaceAllButton, &QPushButton::clicked, this, [this] { replace(replaceAllButton); });
}

void FindPage::buildControls()
{
    findLabel = addPageLabel(this, QStringLiteral("Найти:"), {11, 40, 34, 13});
    findField = addPageEdit(this, QStringLiteral("Найти"), {11, 56, 169, 19});
    findLabel->setBuddy(findField);
    upButton = addPageButton<QRadioButton>(this, QStringLiteral("Вверх"), {15, 82, 57, 17});
    downButton = addPageButton<QRadioButton>(this, QStringLiteral("Вниз"), {74, 82, 57, 17});
    // Radio buttons with the same parent exclude each other, so this also keeps upButton off.
    downButton->setChecked(true);
    findButton = addPageButton<QPushButton>(this, QStringLiteral("Найти"), {11, 104, 83, 25});
    replaceLabel = addPageLabel(this, QStringLiteral("Заменить на:"), {11, 136, 68, 13});
    replaceField = addPageEdit(this, QStringLiteral("Заменить на"), {11, 152, 169, 19});
    replaceLabel->setBuddy(replaceField);
    replaceButton = addPageButton<QPushButton>(this, QStringLiteral("Заменить"), {11, 184, 83, 25});
    replaceAllButton = addPageButton<QPushButton>(this, QStringLiteral("Заменить Все"), {99, 184, 83, 25});
    wholeWordBox = addPageButton<QCheckBox>(this, QStringLiteral("Только слово целиком"), {16, 216, 145, 17});
    matchCaseBox = addPageButton<QCheckBox>(this, QStringLiteral("С учетом регистра"), {16, 233, 121, 17});
    // Comes last, when all the controls and their texts exist.
    widenToFitText(this);
}

// Holds the switches both actions share. The direction is left out, since only findNext uses it.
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
    // An empty search ends silently here, whereas replace shows a warning.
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

// Both fields must be filled, so matches cannot be deleted by replacing them with nothing. The
// fields are checked before the document, and the warning therefore appears even when no document
// is open.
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
    // Any sender other than replaceButton, null included, replaces all.
    flags |= sender == replaceButton ? SearchFlag::ReplaceOne : SearchFlag::ReplaceAll;
    Document *doc = m_workspace.currentDocument();
    if (!doc)
        return;
    if (doc->editor->searchReplace(cp1251::encode(text), cp1251::encode(replacement), flags) == 0)
        reportEndOfDocument();
}
