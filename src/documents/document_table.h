#pragma once

#include "documents/document.h"
#include "documents/document_look.h"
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
class DocumentFiles;
class FileWatch;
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
    NoticeBar *diskBar() const;
    // Shown while a document's recovery journal cannot be written.
    NoticeBar *journalBar() const { return m_journalBar; }

    // What new editors and tab captions follow.
    void setLook(std::function<DocumentLook()> look) { m_look = std::move(look); }
    // How documents take their schemes; none until the scheme list exists.
    void setSchemes(DocumentSchemes *schemes) { m_schemes = schemes; }
    // Where the recovery journals of unsaved changes are written.
    void setJournalFolder(const QString &folder) { m_journalFolder = folder; }
    // The menu the recent files are listed in.
    void setHistoryMenu(QMenu *menu) { m_history = menu; }

    int count() const;
    Document &slot(int index) { return m_slots[index]; }
    const Document &slot(int index) const { return m_slots[index]; }

    // Workspace
    Document *currentDocument() override;
    bool newDocument() override;
    bool openFile(const QString &path) override;
    Document *showFile(const QString &path) override;
    Prompts &prompts() override { return m_prompts(); }
    QWidget *window() override { return m_window; }
    int showCentered(QDialog *dialog) override;
    QString &lastOpenName() override;
    DocumentSchemes *schemes() override { return m_schemes; }

    // Loads path into the newest document; false when the file could not be read. With
    // inBackground a file of kBackgroundLoadBytes or more is read from the event loop:
    // the document stays empty, read-only and without its file (saving does nothing)
    // until it is in, its progress shows after kShowLoadAfterMs, and an error is told
    // when it comes.
    bool loadIntoNewest(const QString &path, bool inBackground = false);
    static constexpr qint64 kBackgroundLoadBytes = 32 << 20;
    static constexpr qint64 kShowLoadAfterMs = 500;
    // Whether document index's file is still being read.
    bool isLoading(int index) const;
    // Opens each path in a new document, in order, up to the first that fails; false then.
    bool openFiles(const QStringList &paths);
    // Opening through the dialog, saving and the close questions.
    DocumentFiles &files() { return *m_files; }
    void openWithDialog();
    void saveCurrent();
    void saveCurrentAs();
    void saveCopyAsUtf8();
    bool saveAs(int slot);
    bool canClose(int k);
    bool canCloseAll();

    // The recent files: adds path at the top or the bottom, keeping five; the menu shows
    // them in the same order.
    void addRecentFile(const QString &path, bool atTop);
    void openRecentFile(int index);
    QStringList recentFiles() const;

    void applyTabOptions(StoredColor color, StoredColor colorTo, StoredColor hover, StoredColor hoverTo,
                         bool showExtension) override;

    // Selects the document step tabs further on, round from the last to the first.
    void selectNeighbour(int step);

    // Opens the document a journal of an earlier run rebuilds, marked modified; adds
    // to notes what could not be restored as it was. False when nothing was opened.
    bool restoreJournal(const recovery::Entry &entry, QStringList &notes);
    // Closes document index, without a question, when it is untitled, empty and
    // unchanged (as the one a start without files makes); true when it was closed.
    bool closeIfBlank(int index);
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
    friend class DocumentFiles;
    void showJournalState();
    // Shows editor's state in the status bar and follows its changes while it is the
    // current one.
    void followInStatusBar(TextEditor *editor);
    void recogniseEncoding(Document &doc);
    void showRecodeOffer();
    DocumentLook look() const;
    void attachJournal(Document &doc);
    int slotOf(const TextEditor *editor) const;
    // What follows a load, at once or in the background: the scheme, the journal's base,
    // the watch, the encoding offer, the recent files; an error is told.
    bool finishLoad(int index, const QString &path, int scheme, bool ok, const QString &error);
    void startBackgroundLoad(int index, const QString &path, int scheme);
    // The load's progress in the document's tab and, when selected, the status bar.
    void showLoadProgress(int index);

    QWidget *m_window;
    std::function<Prompts &()> m_prompts;
    DocumentStatusBar *m_statusBar;
    DocumentTabBar *m_tabBar = nullptr;
    QStackedWidget *m_editorStack = nullptr;
    RecodeBar *m_recodeBar = nullptr;
    NoticeBar *m_journalBar = nullptr;
    FileWatch *m_watch = nullptr;
    std::unique_ptr<DocumentFiles> m_files;
    QList<QMetaObject::Connection> m_statusLinks;
    DocumentList m_slots;
    std::function<DocumentLook()> m_look;
    DocumentSchemes *m_schemes = nullptr;
    QMenu *m_history = nullptr;
    QStringList m_recent;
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
