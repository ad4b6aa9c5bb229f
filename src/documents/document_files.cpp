/*
 * Moves documents between the table's slots and files on disk. Save, Save As and the close
 * question all write through writeDocument; the UTF-8 copy writes its file by itself and leaves
 * the document's state alone. A document that needs a name goes from saveAs through its dialog to
 * saveAsDialogCanClose and then writeDocument, so the text is written before the dialog closes.
 * writeDocument needs a slot that holds an editor. Its false result travels back to canClose,
 * which then keeps the document open.
 */
#include "documents/document_files.h"

#include "core/cp1251.h"
#include "core/tab_caption.h"
#include "documents/document_journal.h"
#include "documents/document_tab_bar.h"
#include "documents/document_table.h"
#include "documents/file_watch.h"
#include "editor/editor.h"
#include "ui/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

DocumentFiles::DocumentFiles(DocumentTable &table, FileWatch &watch)
    : m_table(table), m_watch(watch)
{
}

void DocumentFiles::openWithDialog()
{
    const QString name = m_table.prompts().openFileName(m_table.m_window, kOpenFilter, m_lastOpenName);
    if (name.isEmpty())
        return;
    // Remembered before the file is opened; saveFolder also falls back on this name.
    m_lastOpenName = name;
    m_table.openFile(name);
}

bool DocumentFiles::writeDocument(int slot, const QString &path, bool offerSaveAs)
{
    Document &doc = m_table.m_slots[slot];
    // A text still being read is not the file's text yet: nothing of it is written.
    if (doc.editor->isLoading())
        return false;
    // Another program wrote the file since this document read or wrote it, and the
    // document never took that text in: its text must not vanish without a question.
    const bool ownFile =
        doc.hasFile() && QFileInfo(path).absoluteFilePath() == QFileInfo(doc.fileName).absoluteFilePath();
    // A file that has since been deleted is written again without a question, and a path other
    // than the document's own is left to the Save As dialog's overwrite question.
    if (ownFile && QFileInfo::exists(path) && !fileUnchanged(path, doc.disk)) {
        const QString question = QStringLiteral("Файл «%1» изменён на диске после открытия. Перезаписать его?")
                                     .arg(QFileInfo(path).fileName());
        if (m_table.prompts().message(m_table.m_window, kAppTitle, question, QMessageBox::Warning,
                                      QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return false;
    }
    QString error;
    if (doc.editor->saveToFile(path, &error)) {
        // The file now holds the text: changes from here on are journalled against it.
        doc.journal->setBase(path);
        doc.unread = false;
        // The identity is taken after the write, so that the next save does not mistake this one
        // for another program's change. Setting seen to the same value marks the new state as
        // already looked at.
        doc.disk = FileIdentity::read(path);
        doc.seen = doc.disk;
        doc.notice = DiskNotice::None;
        m_watch.watch(path);
        // The notice is refreshed only for the selected tab; a document saved in another slot just
        // has its notice cleared.
        if (slot == m_table.m_tabBar->currentIndex())
            m_watch.showNotice();
        return true;
    }
    // The canonical path follows symbolic links, so writability is tested on the real file. It is
    // empty when nothing exists there, and the failure then ends in the plain error message.
    const QFileInfo target(QFileInfo(path).canonicalFilePath());
    // Save As passes offerSaveAs as false, which keeps a failed write from opening a second Save
    // As dialog from within the first.
    if (offerSaveAs && target.exists() && !target.isWritable()) {
        const QString question = error + u'\r' + QStringLiteral("Сохранить документ под другим именем?");
        if (m_table.prompts().message(m_table.m_window, kAppTitle, question, QMessageBox::Critical,
                                      QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes)
            return saveAs(slot);
        return false;
    }
    m_table.prompts().error(m_table.m_window, error);
    return false;
}

void DocumentFiles::saveCurrent()
{
    const int slot = m_table.m_tabBar->currentIndex();
    // The index is -1 when the strip has no tab.
    if (slot < 0 || m_table.isLoading(slot))
        return;
    if (needsName(slot)) {
        saveAs(slot);
        return;
    }
    writeDocument(slot, m_table.m_slots[slot].fileName);
}

QString DocumentFiles::saveFolder() const
{
    // The last save takes precedence over the last open; the home folder serves when neither has
    // happened yet.
    for (const QString &name : {m_lastSaveName, m_lastOpenName}) {
        if (!name.isEmpty())
            return QFileInfo(name).absolutePath();
    }
    return QDir::homePath();
}

void DocumentFiles::saveCurrentAs()
{
    const int slot = m_table.m_tabBar->currentIndex();
    if (slot >= 0 && !m_table.isLoading(slot))
        saveAs(slot);
}

bool DocumentFiles::needsName(int slot) const
{
    const Document &doc = m_table.m_slots[slot];
    // An unread document whose file is no longer there needs no name, as saving would replace
    // nothing.
    return doc.fileName == kUntitled || (doc.unread && QFileInfo::exists(doc.fileName));
}

bool DocumentFiles::saveAs(int slot)
{
    bool saved = false;
    // In the document's own folder under its own name; a new document in the folder
    // last used.
    const Document &doc = m_table.m_slots[slot];
    const QString initial = doc.fileName != kUntitled ? QFileInfo(doc.fileName).absoluteFilePath()
                                                      : saveFolder() + u'/';
    // The callback does the writing and sets saved. A returned name alone proves nothing, because
    // the dialog also closes after a failed write.
    const QString name = m_table.prompts().saveFileName(m_table.m_window, kOpenFilter, initial,
                                                [&](QWidget *dialog, const QString &path) {
                                                    return saveAsDialogCanClose(dialog, slot, path, &saved);
                                                });
    if (!name.isEmpty())
        m_lastSaveName = name;
    return saved;
}

void DocumentFiles::saveCopyAsUtf8()
{
    Document *doc = m_table.currentDocument();
    if (!doc || doc->editor->isLoading())
        return;
    int filter = 0;
    // Beside the document, under a name that is not its own file's.
    QString initial;
    if (doc->fileName != kUntitled) {
        const QFileInfo info(doc->fileName);
        // Only the last extension is split off: "notes.v2.txt" suggests "notes.v2-utf8.txt".
        initial = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("-utf8");
        if (!info.suffix().isEmpty())
            initial += u'.' + info.suffix();
    } else {
        initial = (m_lastCopyName.isEmpty() ? saveFolder() : QFileInfo(m_lastCopyName).absolutePath()) + u'/';
    }
    const QString name = m_table.prompts().saveFileName(
        m_table.m_window, kUtf8CopyFilter, initial,
        [this](QWidget *dialog, const QString &path) {
            if (!QFileInfo::exists(path))
                return true;
            const QString question = path + QStringLiteral(" уже существует.") + u'\r' + QStringLiteral("Заменить ?");
            return m_table.prompts().message(dialog ? dialog : m_table.m_window, kUtf8CopyTitle, question,
                                     QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
                == QMessageBox::Yes;
        },
        &filter, kUtf8CopyTitle);
    if (name.isEmpty())
        return;
    m_lastCopyName = name;
    // Written whole to a temporary file first, like every save, in pieces.
    QSaveFile file(name);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok && filter == 1)
        ok = file.write("\xEF\xBB\xBF", 3) == 3;
    if (ok) {
        // Once a write falls short, ok stays false and the remaining pieces are not written.
        doc->editor->readTextBytes(doc->editor->lineBreak(), [&](QByteArrayView bytes) {
            const QByteArray utf8 = cp1251::toUtf8(bytes);
            if (ok && file.write(utf8) != utf8.size())
                ok = false;
        });
    }
    if (ok && file.commit())
        return;
    const QString reason = file.errorString();
    file.cancelWriting();
    m_table.prompts().error(m_table.m_window, QStringLiteral("Cannot create file \"%1\". %2").arg(name, reason));
}

// Returning false keeps the dialog open for another name, which happens only when the user
// declines to overwrite.
bool DocumentFiles::saveAsDialogCanClose(QWidget *dialog, int slot, const QString &path, bool *saved)
{
    if (QFileInfo::exists(path)) {
        const QString question = path + QStringLiteral(" уже существует.") + u'\r' + QStringLiteral("Заменить ?");
        if (m_table.prompts().message(dialog ? dialog : m_table.m_window, QStringLiteral("Сохранить как"), question,
                                      QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return false;
    }
    // A failed write ends the dialog; the document keeps its old name and state.
    if (!writeDocument(slot, path, false))
        return true;
    // The name changes only after the write, because writeDocument compares path with the old name
    // to recognise the document's own file.
    const QString oldName = m_table.m_slots[slot].fileName;
    m_table.m_slots[slot].fileName = path;
    // When the name is unchanged the watch must stay: writeDocument has just set it for this very
    // path.
    if (oldName != kUntitled && oldName != path)
        m_watch.unwatch(oldName);
    // The file exists by now, so the caption can take the letter case stored in the folder.
    m_table.setCaption(slot, tabCaptionForPath(path, m_table.look().showExtension));
    *saved = true;
    return true;
}

bool DocumentFiles::canClose(int k)
{
    Document &doc = m_table.m_slots[k];
    if (!doc.isModified())
        return true;
    const QString question = QStringLiteral("Сохранить изменения в \"") + doc.fileName + u'"';
    const auto answer = m_table.prompts().message(m_table.m_window, kAppTitle, question, QMessageBox::Question,
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    switch (answer) {
    case QMessageBox::Yes:
        // A cancelled or failed Save As gives false here, so the changes are not lost by closing.
        if (needsName(k))
            return saveAs(k);
        return writeDocument(k, doc.fileName);
    case QMessageBox::No:
        return true;
    // Cancel, like any answer other than Yes or No, keeps the document open.
    default:
        return false;
    }
}

bool DocumentFiles::canCloseAll()
{
    // Stops at the first refusal; documents already saved on the way stay saved. Empty slots are
    // passed over because they count as unmodified.
    for (int i = 0; i < kMaxDocs; ++i) {
        if (m_table.m_slots[i].isModified() && !canClose(i))
            return false;
    }
    return true;
}
