#pragma once

#include <QString>

class DocumentTable;
class FileWatch;
class QWidget;

// Opening through the dialog, saving and the questions before a document closes, for
// the documents of one table. Every write first looks whether another program changed
// the file since the document read or wrote it.
class DocumentFiles {
public:
    DocumentFiles(DocumentTable &table, FileWatch &watch);

    // "Открыть...": the Open dialog, then the chosen file.
    void openWithDialog();
    // "Сохранить": the current document to its file, or Save As when it has none.
    void saveCurrent();
    // "Сохранить Как..." for the current document.
    void saveCurrentAs();
    // "Сохранить копию в UTF-8...": the text as shown to a new UTF-8 file, with a
    // byte-order mark when the dialog's second filter is chosen. The document, its name
    // and its modified state stay as they are.
    void saveCopyAsUtf8();
    // Save As for slot; true when it was saved.
    bool saveAs(int slot);
    // Untitled, or named after a file that is there but was never read into it.
    bool needsName(int slot) const;
    // Runs before the Save As dialog closes on path; the dialog owns the overwrite question.
    bool saveAsDialogCanClose(QWidget *dialog, int slot, const QString &path, bool *saved);
    // The close question for document k; false keeps it (and the program) open.
    bool canClose(int k);
    // Asks for every modified document at exit; false when one must stay open.
    bool canCloseAll();

    // The name last chosen in the Open dialog.
    QString &lastOpenName() { return m_lastOpenName; }

private:
    // Writes the document to path; false (after telling the user) when it was not
    // written, also when the user chose not to overwrite a file changed on disk.
    bool writeDocument(int slot, const QString &path, bool offerSaveAs = true);
    // The folder a Save As dialog opens in for a document without a file.
    QString saveFolder() const;

    DocumentTable &m_table;
    FileWatch &m_watch;
    QString m_lastOpenName;
    QString m_lastSaveName;
    QString m_lastCopyName;
};
