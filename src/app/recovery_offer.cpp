/*
 * Gathers the journals found in a folder into one question and applies the single answer to them
 * all. offerRecovery builds a line for each entry, askRecovery gets the answer, and the journals
 * are then discarded, restored one by one or left alone. Problems met while restoring are
 * collected in notes and shown together at the end.
 */
#include "app/recovery_offer.h"

#include "documents/document_table.h"
#include "documents/recovery.h"
#include "ui/prompts.h"

#include <QLocale>

namespace {

// The values follow the order of the button texts given to choice in askRecovery; the two must
// change together.
enum Answer { Restore = 0, Discard = 1, Later = 2 };

} // namespace

QString recoveryQuestion(const QStringList &lines)
{
    return QStringLiteral("Восстановить несохранённые изменения?\n\n") + lines.join(u'\n');
}

namespace {

// The question, asked again when the user does not confirm "Удалить", which cannot be
// undone.
int askRecovery(DocumentTable &documents, const QString &question)
{
    for (;;) {
        const int answer = documents.prompts().choice(
            documents.window(), kAppTitle, question, QMessageBox::Question,
            {QStringLiteral("Восстановить"), QStringLiteral("Удалить"), QStringLiteral("Позже")});
        // Any other value goes straight back, and offerRecovery leaves the journals untouched
        // unless it is Restore.
        if (answer != Discard)
            return answer;
        if (documents.prompts().message(documents.window(), kAppTitle,
                                        QStringLiteral("Удалить несохранённые изменения без возможности "
                                                       "восстановления?"),
                                        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            return Discard;
    }
}

} // namespace

void offerRecovery(DocumentTable &documents, const QString &folder)
{
    const QList<recovery::Entry> entries = recovery::find(folder);
    if (entries.isEmpty())
        return;
    // The folder beside the name tells apart files of the same name.
    QStringList lines;
    for (const recovery::Entry &entry : entries) {
        const QString where = entry.folder();
        // An entry without a folder shows just its name and time, with no empty parentheses.
        lines.append(entry.name() + (where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(where)) +
                     QStringLiteral(" — ") + entry.lastChange.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    }
    const int answer = askRecovery(documents, recoveryQuestion(lines));
    if (answer == Discard) {
        for (const recovery::Entry &entry : entries)
            recovery::discard(entry.file);
        return;
    }
    if (answer != Restore)
        return;
    QStringList notes;
    int restored = 0;
    for (const recovery::Entry &entry : entries) {
        // An unreadable journal is noted and skipped but not deleted, and the remaining entries
        // are still tried.
        if (!entry.contents.valid) {
            notes.append(QStringLiteral("Журнал %1 не читается; он оставлен на месте.").arg(entry.file));
            continue;
        }
        // restoreJournal also gets notes, so its messages join those of the unreadable journals;
        // only a true result counts as restored.
        if (documents.restoreJournal(entry, notes))
            ++restored;
    }
    // The empty document a start without files makes is of no use beside them.
    if (restored > 0)
        documents.closeIfBlank(0);
    if (!notes.isEmpty())
        documents.prompts().message(documents.window(), kAppTitle, notes.join(u'\n'), QMessageBox::Warning,
                                    QMessageBox::Ok);
}
