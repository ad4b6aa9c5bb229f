#include "app/recovery_offer.h"

#include "documents/document_table.h"
#include "documents/recovery.h"
#include "platform/prompts.h"

#include <QLocale>

namespace {

enum Answer { Restore = 0, Discard = 1, Later = 2 };

} // namespace

QString recoveryQuestion(const QStringList &lines)
{
    return QStringLiteral("Восстановить несохранённые изменения?\n\n") + lines.join(u'\n');
}

void offerRecovery(DocumentTable &documents, const QString &folder)
{
    const QList<recovery::Entry> entries = recovery::find(folder);
    if (entries.isEmpty())
        return;
    QStringList lines;
    for (const recovery::Entry &entry : entries) {
        lines.append(entry.name() + QStringLiteral(" — ") +
                     entry.lastChange.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    }
    const int answer = documents.prompts().choice(
        documents.window(), kAppTitle, recoveryQuestion(lines), QMessageBox::Question,
        {QStringLiteral("Восстановить"), QStringLiteral("Удалить"), QStringLiteral("Позже")});
    if (answer == Discard) {
        for (const recovery::Entry &entry : entries)
            recovery::discard(entry.file);
        return;
    }
    if (answer != Restore)
        return;
    QStringList notes;
    for (const recovery::Entry &entry : entries) {
        if (!entry.contents.valid) {
            notes.append(QStringLiteral("Журнал %1 не читается; он оставлен на месте.").arg(entry.file));
            continue;
        }
        documents.restoreJournal(entry, notes);
    }
    if (!notes.isEmpty())
        documents.prompts().message(documents.window(), kAppTitle, notes.join(u'\n'), QMessageBox::Warning,
                                    QMessageBox::Ok);
}
