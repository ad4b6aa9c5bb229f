#pragma once

#include "documents/document_look.h"
#include "documents/document.h"
#include "documents/workspace.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class DocumentJournal;
class DocumentStatusBar;
class JournalWriter;
namespace recovery {
struct Entry;
}
class RecodeBar;
class NoticeBar;
class QFileSystemWatcher;
class QTimer;
class DocumentTabBar;
class QAction;
class QMenu;
class QStackedWidget;

// The open documents: 31 slots kept in step with the tab strip (slot i belongs to tab
// i), the editors behind the tabs, the status bar that follows the selected one, the
// Open and Save As dialogs, the close questions and the recent files ("История").
class DocumentTable : public QObject, public Workspace {
    Q_OBJECT
public:
    // window: the owner of questions and dialogs and the parent of the tab strip and
    // the editor stack; statusBar follows the selected document.
    DocumentTable(QWidget *window, std::function<Prompts &()> prompts, DocumentStatusBar *statusBar);
    ~DocumentTable() override;

    DocumentTabBar *tabBar() const { return m_tabBar; }
    QStackedWidget *editorStack() const { return m_editorStack; }
    // The offer to convert the selected document from the encoding it looks like.
    RecodeBar *recodeBar() const { return m_recodeBar; }
    // What the selected document's file did on disk (changed, read again, deleted).
    NoticeBar *diskBar() const { return m_diskBar; }
    // Shown while a document's recovery journal cannot be written.
    NoticeBar *journalBar() const { return m_journalBar; }

    // What new editors and tab captions follow.
    void setLook(std::function<DocumentLook()> look) { m_look = std::move(look); }
    // How documents take their schemes; none until the scheme list exists.
    void setSchemes(DocumentSchemes *schemes) { m_schemes = schemes; }
    // The menu the recent files are listed in.
    void setHistoryMenu(QMenu *menu) { m_history = menu; }

    int count() const;
    Document &slot(int index) { return m_slots[index]; }
    const Document &slot(int index) const { return m_slots[index]; }

    // Workspace
    Document *currentDocument() override;
    bool newDocument() override;
    bool openFile(const QString &path) override;
    Prompts &prompts() override { return m_prompts(); }
    QWidget *window() override { return m_window; }
    int showCentered(QDialog *dialog) override;
    QString &lastOpenName() override { return m_lastOpenName; }
    DocumentSchemes *schemes() override { return m_schemes; }

    // Loads path into the newest document; false when the file could not be read.
    bool loadIntoNewest(const QString &path);
    // Opens each path in a new document, in order, up to the first that fails; false then.
    bool openFiles(const QStringList &paths);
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

    // The recent files: adds path at the top or the bottom, keeping five; the menu shows
    // them in the same order.
    void addRecentFile(const QString &path, bool atTop);
    void openRecentFile(int index);
    QStringList recentFiles() const;

    // Tab colours and captions after the options change.
    void applyTabOptions(StoredColor color, StoredColor colorTo, StoredColor hover, StoredColor hoverTo,
                         bool showExtension);

    // Selects the document step tabs further on, round from the last to the first.
    void selectNeighbour(int step);

    // The recovery journal of a document's editor.
    static DocumentJournal *journalOf(TextEditor *editor);
    // Opens the document a journal of an earlier run rebuilds, marked modified; adds
    // to notes what could not be restored as it was. False when nothing was opened.
    bool restoreJournal(const recovery::Entry &entry, QStringList &notes);
    // Hands every document's pending journal records to the writer and waits until they
    // are on disk.
    void syncJournals();

    // Looks at every document's file on disk now (also done when the window becomes
    // active and, through a watch, soon after a file changes).
    void checkFiles();
    // Reads document index's file again in place of its text, as one undo step.
    bool reloadDocument(int index, QString *error = nullptr);

signals:
    // A new editor, set up, before its tab is added.
    void editorCreated(TextEditor *editor);
    // The selected document changed, or its text, caret, selection or saved state did;
    // editor is the current one.
    void currentShown(TextEditor *editor);
    void currentEdited(TextEditor *editor);
    void currentSaved();
    // A document was added or closed; count documents are open.
    void countChanged(int count);
    // "Перекодировать" on the recognition bar: the current document from encoding
    // (cyrillic::Encoding).
    void recodeRequested(int encoding);

private:
    void setUpEditor(TextEditor *editor);
    // Tab index's caption, also the accessible name of its editor.
    void setCaption(int index, const QString &caption);
    void showDocument(int index);
    void removeDocument(int index);
    void documentChanged();
    void caretMoved();
    // Writes the document to path; false (after telling the user) when it was not
    // written, also when the user chose not to overwrite a file changed on disk.
    bool writeDocument(int slot, const QString &path, bool offerSaveAs = true);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void checkFile(int index);
    void watchFile(const QString &path);
    void unwatchFile(const QString &path);
    void showDiskNotice();
    void diskNoticeClicked(int button);
    void showJournalState();
    // The folder a Save As dialog opens in for a document without a file.
    QString saveFolder() const;
    void markSaved(int slot);
    void recogniseEncoding(Document &doc);
    void showRecodeOffer();
    DocumentLook look() const;
    void attachJournal(TextEditor *editor);

    QWidget *m_window;
    std::function<Prompts &()> m_prompts;
    DocumentStatusBar *m_statusBar;
    DocumentTabBar *m_tabBar = nullptr;
    QStackedWidget *m_editorStack = nullptr;
    RecodeBar *m_recodeBar = nullptr;
    NoticeBar *m_diskBar = nullptr;
    NoticeBar *m_journalBar = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
    // Changes come in bursts (a write, a rename, a touch): one look after they settle.
    QTimer *m_checkSoon = nullptr;
    DocumentList m_slots;
    std::function<DocumentLook()> m_look;
    DocumentSchemes *m_schemes = nullptr;
    QMenu *m_history = nullptr;
    QStringList m_recent;
    QString m_lastOpenName;
    QString m_lastSaveName;
    QString m_lastCopyName;
    std::shared_ptr<JournalWriter> m_journalWriter;
    QString m_journalFolder;
};

// The Open and Save As dialogs' filter.
extern const QString kOpenFilter;
// The filter of the UTF-8 copy's Save dialog: without and with a byte-order mark.
extern const QString kUtf8CopyFilter;
extern const QString kUtf8CopyTitle;

// Top-left corner that centres a window of size inner over outer; halves truncate
// toward zero, so a larger window starts before outer's corner.
QPoint centeredPosition(const QRect &outer, const QSize &inner);
