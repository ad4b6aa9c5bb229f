/*
 * Keeps the slot array, the tab strip and the editor stack in step, so that a tab and its slot
 * share one index. Selecting a tab leads to showDocument, which raises the editor and points the
 * bars at it; closing one goes through canClose and removeDocument before the strip drops the tab.
 * newDocument prepares an empty editor with its journal, and loadIntoNewest fills it at once or in
 * the background, ending in finishLoad unless cancelled. Slots shift when a document closes, so
 * lasting callbacks hold the editor and look its index up again. Saving and disk checks are passed
 * on to m_files and m_watch.
 */
#include "documents/document_table.h"

#include "core/cp1251.h"
#include "core/recognition.h"
#include "core/tab_caption.h"
#include "documents/document_files.h"
#include "documents/document_journal.h"
#include "documents/document_tab_bar.h"
#include "documents/file_watch.h"
#include "documents/journal_writer.h"
#include "documents/notice_bar.h"
#include "documents/recode_bar.h"
#include "documents/recovery.h"
#include "documents/status_bar.h"
#include "editor/editor.h"
#include "ui/menu_captions.h"
#include "ui/pictures.h"
#include "ui/prompts.h"

#include <algorithm>
#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QShortcut>
#include <QStackedWidget>

const QString kUtf8CopyTitle = QStringLiteral("Сохранить копию в UTF-8");
// Captions and masks alternate between the bars. Both entries have the same mask, so only the
// entry picked tells the two kinds of copy apart.
const QString kUtf8CopyFilter = QStringLiteral("UTF-8 без метки BOM|*.*|UTF-8 с меткой BOM|*.*");

const QString kOpenFilter = QStringLiteral(
    "Все файлы (*.*)|*.*|Pascal Files (*.pas;*.pp;*.dpr;*.dpk;*.inc)|*.pas;*.pp;*.dpr;*.dpk;*.inc|"
    "C/C++ Files (*.c;*.cpp;*.h;*.hpp)|*.c;*.cpp;*.h;*.hpp|HTML Document (*.htm,*.html)|*.html;*.htm|"
    "Cascading Stylesheets (*.css)|*.css|Configuration files (*.ini)|*.ini|JavaScript files (*.js)|*.js|"
    "VBScript Files (*.vbs)|*.vbs|XML Files (*.xml;*.xsd;*.xsl;*.xslt;*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd|"
    "PHP Files (*.php;*.php3;*.phtml;*.inc)|*.php;*.php3;*.phtml;*.inc|Perl Files (*.pl;*.pm;*.cgi)|*.pl;*.pm;*.cgi");

namespace {
const QString kTooManyDocs = QStringLiteral("Открыто максимальное число документов (%1)");
constexpr int kHistorySize = 5;
} // namespace

// An inner size of 300 x 200 in an 800 x 600 rectangle at (100, 100) gives (350, 300). A larger
// inner size gives a negative offset and sticks out evenly on both sides.
QPoint centeredPosition(const QRect &outer, const QSize &inner)
{
    return {outer.left() + (outer.width() - inner.width()) / 2, outer.top() + (outer.height() - inner.height()) / 2};
}

DocumentTable::DocumentTable(QWidget *window, std::function<Prompts &()> prompts, DocumentStatusBar *statusBar)
    : QObject(window)
    , m_window(window)
    , m_prompts(std::move(prompts))
    , m_statusBar(statusBar)
{
    m_tabBar = new DocumentTabBar(window);
    // Asked at the moment Tab is pressed, so the strip needs no notice when the current document
    // changes.
    m_tabBar->setTextOfTab([this]() -> QWidget * {
        Document *doc = currentDocument();
        return doc ? doc->editor : nullptr;
    });
    m_editorStack = new QStackedWidget(window);
    m_editorStack->setFrameShape(QFrame::Panel);
    m_editorStack->setFrameShadow(QFrame::Sunken);
    m_editorStack->setAutoFillBackground(true);
    QPalette grey = m_editorStack->palette();
    // This grey is what shows while the stack holds no editor.
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    m_editorStack->setPalette(grey);
    m_recodeBar = new RecodeBar(window);
    connect(m_statusBar, &DocumentStatusBar::cancelLoadClicked, this, [this] {
        if (Document *doc = currentDocument())
            doc->editor->cancelLoading();
    });
    connect(m_recodeBar, &RecodeBar::recodeClicked, this, [this] {
        Document *doc = currentDocument();
        if (!doc || doc->recodeOffer < 0)
            return;
        // The offer is copied and cleared before the signal goes out, so the bar is already up to
        // date when the handlers run and a second click finds nothing to convert.
        const int encoding = doc->recodeOffer;
        doc->recodeOffer = -1;
        showRecodeOffer();
        doc->editor->setFocus();
        emit recodeRequested(encoding);
    });
    connect(m_recodeBar, &RecodeBar::closeClicked, this, [this] {
        if (Document *doc = currentDocument()) {
            // Declining clears the offer in the slot as well, so it does not come back when the
            // user returns to this tab.
            doc->recodeOffer = -1;
            doc->editor->setFocus();
        }
        showRecodeOffer();
    });
    m_journalBar = new NoticeBar(QStringLiteral("Журнал восстановления"), window);
    // Has to exist before m_files, which is built on a reference to it.
    m_watch = new FileWatch(window, m_slots, [this] { return m_tabBar->currentIndex(); }, m_prompts);
    // A document reloaded behind another tab needs nothing here: showDocument fills the status bar
    // when its tab is selected.
    connect(m_watch, &FileWatch::reloaded, this, [this](int index) {
        if (index == m_tabBar->currentIndex()) {
            m_statusBar->showDocument(m_slots[index].editor);
            emit currentEdited(m_slots[index].editor);
        }
    });
    m_files = std::make_unique<DocumentFiles>(*this, *m_watch);

    // An index of -1 means that the last tab has gone, and there is no slot to show.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            showDocument(index);
    });
    // The answer goes back through the reference, while closeSelectedTab waits inside its emit.
    connect(m_tabBar, &DocumentTabBar::canClose, this, [this](int index, bool &allowed) { allowed = canClose(index); });
    connect(m_tabBar, &DocumentTabBar::tabClose, this, &DocumentTable::removeDocument);

    // Next and previous document from the keyboard, round from the last to the first
    // as in other tabbed editors. Only while the focus is in a document, so that the
    // tools panel keeps Ctrl+Tab for its own pages and the editor keeps plain Tab.
    const auto addSwitch = [this](QList<QKeySequence> keys, int step) {
        auto *shortcut = new QShortcut(m_editorStack);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { selectNeighbour(step); });
        // Ctrl+Shift+Tab comes as Tab or as Backtab and may match two of the keys at once.
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, step] { selectNeighbour(step); });
    };
    addSwitch({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    addSwitch({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
               QKeySequence(Qt::CTRL | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
              -1);
}

void DocumentTable::selectNeighbour(int step)
{
    const int n = m_tabBar->count();
    if (n > 1)
        m_tabBar->setCurrentIndex((m_tabBar->currentIndex() + step + n) % n);
}

// Captions are set through here rather than on the strip, so that the tab and the editor's
// accessible name cannot differ. A leading space, such as the untitled caption has, is left out of
// the spoken name.
void DocumentTable::setCaption(int index, const QString &caption)
{
    m_tabBar->setTabText(index, caption);
    // The editor is named after its document, so that focus and "where am I" say it.
    if (TextEditor *editor = m_slots[index].editor)
        editor->setAccessibleName(caption.startsWith(u' ') ? caption.mid(1) : caption);
}

// Defined where DocumentFiles is a complete type, which the unique_ptr in m_files needs in order
// to delete it.
DocumentTable::~DocumentTable() = default;

// Asked anew on each call, so a changed setting reaches the next editor or caption; with no source
// set the defaults apply.
DocumentLook DocumentTable::look() const
{
    return m_look ? m_look() : DocumentLook{};
}

int DocumentTable::count() const
{
    return m_tabBar->count();
}

// The pointer leads into the slot array: after a document closes, the same address may hold
// another document, so it must not be kept.
Document *DocumentTable::currentDocument()
{
    const int index = m_tabBar->currentIndex();
    return index >= 0 ? &m_slots[index] : nullptr;
}

int DocumentTable::showCentered(QDialog *dialog)
{
    dialog->move(centeredPosition(m_window->frameGeometry(), dialog->frameGeometry().size()));
    return dialog->exec();
}

bool DocumentTable::newDocument()
{
    // Live slots have no gaps, so the number of tabs is also the index of the first free slot.
    const int n = m_tabBar->count();
    if (n >= kMaxDocs) {
        prompts().message(m_window, kAppTitle, kTooManyDocs.arg(kMaxDocs), QMessageBox::Information,
                          QMessageBox::Ok);
        return false;
    }
    auto *editor = new TextEditor(m_editorStack);
    // The slot, the editor and its place in the stack have to be ready before addTab: the first
    // tab of an empty strip is selected at once, and showDocument then reads this slot.
    m_slots[n] = Document{};
    m_slots[n].editor = editor;
    m_slots[n].fileName = kUntitled;
    setUpEditor(editor);
    attachJournal(m_slots[n]);
    m_editorStack->addWidget(editor);

    m_tabBar->addTab(pictureIcon(Picture::DocumentTab), QString());
    setCaption(n, u' ' + kUntitled);
    m_tabBar->setCurrentIndex(n);
    // The strip starts each tab with its close flag off, so this has to follow addTab.
    m_tabBar->setTabShowClose(n, true);
    emit countChanged(count());
    return true;
}

void DocumentTable::setUpEditor(TextEditor *editor)
{
    const DocumentLook s = look();
    editor->setFrameShape(QFrame::NoFrame);
    editor->setOptions(EditorOption::AutoIndent | EditorOption::DragDropEditing | EditorOption::DropFiles |
                       EditorOption::ScrollPastEol);
    editor->setActiveLineColor(s.activeLineColor);
    editor->setEditorColor(s.editorColor);
    editor->setRightEdgeColumn(s.rightEdge);
    editor->setMaxUndo(s.maxUndo);
    editor->setSelectedColors(s.selectionForeground, s.selectionBackground);
    editor->setGutter(s.gutter);

    // Converted by any route: the offer to convert it no longer applies.
    connect(editor, &TextEditor::textConverted, this, [this, editor] {
        for (Document &doc : m_slots) {
            if (doc.editor == editor)
                doc.recodeOffer = -1;
        }
        showRecodeOffer();
    });
    connect(editor, &TextEditor::filesDropped, this,
            [this](int, int, const QStringList &files) { openFiles(files); });
    // Handlers run before the journal is attached and before the tab exists, so at this point they
    // can rely on the editor and its slot, not on a tab index.
    emit editorCreated(editor);
}

// Fills the last document, normally the one newDocument has just added. True means that the text
// was read or, for a background load, only that reading has begun; a later failure is reported by
// finishLoad.
bool DocumentTable::loadIntoNewest(const QString &path, bool inBackground)
{
    const int last = m_tabBar->count() - 1;
    if (last < 0)
        return false;
    Document &doc = m_slots[last];
    // The name stays even when the read fails; the unread flag then records that the text never
    // came from that file.
    doc.fileName = path;
    setCaption(last, tabCaptionForPath(path, look().showExtension));

    // The scheme goes on before the text comes in, so that a large file is read once
    // into a document that keeps styles, instead of being copied into one afterwards.
    const int scheme = m_schemes ? m_schemes->schemeForPath(path) : 0;
    if (scheme != 0)
        m_schemes->attach(doc.editor, scheme);
    // Taken before the text is read: a change made while it is read shows as a change.
    doc.disk = FileIdentity::read(path);
    const QFileInfo info(path);
    // Three conditions have to hold: the caller allows it, the path is a regular file, and it has
    // reached the size limit. Everything else is read before this returns.
    if (inBackground && info.isFile() && info.size() >= kBackgroundLoadBytes) {
        startBackgroundLoad(last, path, scheme);
        return true;
    }
    QString error;
    const bool ok = doc.editor->loadFromFile(path, &error);
    return finishLoad(last, path, scheme, ok, error);
}

void DocumentTable::startBackgroundLoad(int index, const QString &path, int scheme)
{
    Document &doc = m_slots[index];
    TextEditor *editor = doc.editor;
    // Until the text is in, the document has no file of its own: nothing saves over it.
    doc.unread = true;
    // The holders exist before connect fills them, so the finish handler can capture both and
    // disconnect itself as well. Left connected, the handlers would answer the editor's next load
    // with this path and scheme.
    auto progress = std::make_shared<QMetaObject::Connection>();
    *progress = connect(editor, &TextEditor::loadProgress, this, [this, editor] {
        showLoadProgress(slotOf(editor));
    });
    auto finished = std::make_shared<QMetaObject::Connection>();
    *finished = connect(editor, &TextEditor::loadFinished, this,
                        [this, editor, path, scheme, progress, finished](bool ok, const QString &error) {
                            disconnect(*progress);
                            disconnect(*finished);
                            // The document may have moved to another slot while loading, or may be
                            // gone, in which case nothing is left to update.
                            const int at = slotOf(editor);
                            if (at < 0)
                                return;
                            // The caption without the progress, whatever became of the load.
                            setCaption(at, tabCaptionForPath(m_slots[at].fileName, look().showExtension));
                            if (at == m_tabBar->currentIndex())
                                m_statusBar->showLoad(-1);
                            // Cancelled: left as a file that could not be read, without a message.
                            if (!ok && error.isEmpty()) {
                                // A failed load with an empty error text is how a cancelled one is
                                // told from one that could not be read.
                                m_slots[at].unread = true;
                                if (m_schemes)
                                    m_schemes->apply(m_slots[at], 0);
                                return;
                            }
                            finishLoad(at, path, scheme, ok, error);
                        });
    // Started last, with both connections in place, so that no signal of the load is missed.
    editor->startLoading(path);
}

void DocumentTable::showLoadProgress(int index)
{
    // slotOf gives -1 for an editor that has left the table.
    if (index < 0)
        return;
    const TextEditor *editor = m_slots[index].editor;
    // showDocument calls this for any document, loading or not. Quick loads end before the time
    // limit and never show a figure.
    if (!editor->isLoading() || editor->loadElapsedMs() < kShowLoadAfterMs)
        return;
    const qint64 total = editor->loadTotal();
    // Rounded down, so 100 appears only when everything is in: 2999 of 3000 bytes still give 99.
    // An unknown or zero total counts as 0 %.
    const int percent = total > 0 ? int(editor->loadedBytes() * 100 / total) : 0;
    const QString caption = QStringLiteral("%1 (%2 %)")
                                .arg(tabCaptionForPath(m_slots[index].fileName, look().showExtension))
                                .arg(percent);
    // The tab strip is laid out again only when the figure changes.
    if (m_tabBar->tabText(index) != caption)
        setCaption(index, caption);
    if (index == m_tabBar->currentIndex())
        m_statusBar->showLoad(percent);
}

bool DocumentTable::isLoading(int index) const
{
    return index >= 0 && index < kMaxDocs && m_slots[index].editor && m_slots[index].editor->isLoading();
}

// Compares addresses alone and gives -1 when none matches. The editor passed must not be null,
// since an empty slot holds null too.
int DocumentTable::slotOf(const TextEditor *editor) const
{
    for (int i = 0; i < kMaxDocs; ++i) {
        if (m_slots[i].editor == editor)
            return i;
    }
    return -1;
}

bool DocumentTable::finishLoad(int index, const QString &path, int scheme, bool ok, const QString &error)
{
    Document &doc = m_slots[index];
    // From here on, the identity taken before the read is the one last seen, with no notice
    // pending for it.
    doc.seen = doc.disk;
    doc.notice = DiskNotice::None;
    doc.unread = !ok;
    // A failed read falls back to scheme 0, whatever the path called for.
    if (m_schemes)
        m_schemes->apply(doc, ok ? scheme : 0);
    if (index == m_tabBar->currentIndex())
        m_statusBar->showDocument(doc.editor);
    // The slot and the status bar are settled before the message appears; the steps below belong
    // to a text that equals its file, so a failure skips them.
    if (!ok) {
        prompts().error(m_window, error);
        return false;
    }
    doc.journal->setBase(path);
    m_watch->watch(path);
    recogniseEncoding(doc);
    // A background load may end while another tab is selected; showDocument then brings the offer
    // up later.
    if (index == m_tabBar->currentIndex())
        showRecodeOffer();
    addRecentFile(path, true);
    return true;
}

// Only the start of the text is looked at, so that opening a large file stays as fast.
void DocumentTable::recogniseEncoding(Document &doc)
{
    const QByteArray sample = doc.editor->leadingBytes(2 * cyrillic::kSampleSize + 4, doc.editor->lineBreak());
    const std::optional<cyrillic::Encoding> encoding = cyrillic::recognise(sample);
    doc.recodeOffer = encoding ? int(*encoding) : -1;
}

void DocumentTable::showRecodeOffer()
{
    const Document *doc = currentDocument();
    m_recodeBar->offer(doc && doc->recodeOffer >= 0
                           ? cyrillic::encodingName(cyrillic::Encoding(doc->recodeOffer))
                           : QString());
}

// When the read fails, the new tab stays open and the result is false; at the document limit no
// load is tried.
bool DocumentTable::openFile(const QString &path)
{
    return newDocument() && loadIntoNewest(path, true);
}

Document *DocumentTable::showFile(const QString &path)
{
    // Canonical paths resolve links and relative parts, so one file reached by two routes is found
    // in its open tab. A file that does not exist gives an empty path, which skips the search, as
    // it would otherwise match any other missing file.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (int i = 0; i < count() && !wanted.isEmpty(); ++i) {
        if (m_slots[i].hasFile() && QFileInfo(m_slots[i].fileName).canonicalFilePath() == wanted) {
            m_tabBar->setCurrentIndex(i);
            return &m_slots[i];
        }
    }
    // The caller goes on to the text at once: it is read before this returns.
    return newDocument() && loadIntoNewest(path) ? currentDocument() : nullptr;
}

bool DocumentTable::openFiles(const QStringList &paths)
{
    // Stops at the first file that fails, so reaching the document limit brings one message and
    // not one for each remaining path. An empty list counts as success.
    for (const QString &path : paths) {
        if (!openFile(path))
            return false;
    }
    return true;
}

void DocumentTable::showDocument(int index)
{
    TextEditor *editor = m_slots[index].editor;
    if (!editor)
        return;
    m_editorStack->setCurrentWidget(editor);
    showRecodeOffer();
    m_watch->showNotice();
    // Left and Right on the tab strip go from tab to tab with the focus on the strip.
    if (!m_tabBar->hasFocus())
        editor->setFocus();
    followInStatusBar(editor);
    // Takes away the progress left by the previous document; the next call puts up this one's own
    // if it is still loading.
    m_statusBar->showLoad(-1);
    showLoadProgress(index);
    emit currentShown(editor);
}

// Takes the document out of the slots and deletes its editor; the tab itself is removed by the
// caller afterwards. Until then the strip counts one tab more than there are live slots.
void DocumentTable::removeDocument(int index)
{
    // A load of the closing document ends with its editor; the next one shows its own.
    m_statusBar->showLoad(-1);
    if (index == 0)
        m_statusBar->clearPanels();
    // The editor and the file name are saved first, because the shift below overwrites this slot.
    TextEditor *closing = m_slots[index].editor;
    const QString closingFile = m_slots[index].hasFile() ? m_slots[index].fileName : QString();
    int i = index;
    // With four documents, closing slot 1 moves 2 to 1 and 3 to 2 and then clears slot 3, so the
    // live slots stay without gaps and no editor is listed twice.
    while (i + 1 < kMaxDocs && m_slots[i + 1].isLive()) {
        m_slots[i] = m_slots[i + 1];
        ++i;
    }
    m_slots[i] = Document{};
    // The documents after it moved one place left: their journals say so.
    for (int k = index; k < i; ++k)
        m_slots[k].journal->flush();
    // removeWidget only takes the editor out of the stack; it still has to be deleted, and the
    // journal it was given goes with it.
    m_editorStack->removeWidget(closing);
    delete closing;
    if (!closingFile.isEmpty())
        m_watch->unwatch(closingFile);
    showRecodeOffer();
    m_watch->showNotice();
    showJournalState();
    // The tab strip still holds the closing tab; the slots no longer do.
    emit countChanged(int(std::count_if(m_slots.begin(), m_slots.end(), [](const Document &slot) {
        return slot.isLive();
    })));
}

// The status bar follows the current editor alone: its text, caret and modified state,
// whichever route changed them (an edit, a save, a file deleted on disk); the Save button
// follows through currentEdited.
void DocumentTable::followInStatusBar(TextEditor *editor)
{
    // The links to the previous editor are cut first, or changes in a hidden document would go on
    // writing to the status bar. Disconnecting a link whose editor has been deleted does nothing.
    for (const QMetaObject::Connection &link : std::as_const(m_statusLinks))
        disconnect(link);
    m_statusLinks.clear();
    m_statusBar->showDocument(editor);
    const auto edited = [this, editor] {
        m_statusBar->showSizeAndModified(editor);
        emit currentEdited(editor);
    };
    m_statusLinks = {
        connect(editor, &TextEditor::changed, this, edited),
        connect(editor, &TextEditor::modificationChanged, this, edited),
        connect(editor, &TextEditor::statusChanged, this, [this, editor] { m_statusBar->showPosition(editor); }),
    };
}












void DocumentTable::addRecentFile(const QString &path, bool atTop)
{
    // Without a menu no list is kept either, since the two are filled together.
    if (!m_history)
        return;
    auto *item = new QAction(m_history);
    setDesignedCaption(item, path);
    // The item finds its path by its place in the menu, which the list keeps in step.
    connect(item, &QAction::triggered, this, [this, item] { openRecentFile(int(m_history->actions().indexOf(item))); });
    const QList<QAction *> items = m_history->actions();
    // The menu and m_recent change at the same end, so that place i in one stays place i in the
    // other. For this the menu must hold nothing but these items.
    if (atTop && !items.isEmpty()) {
        m_history->insertAction(items.constFirst(), item);
        m_recent.prepend(path);
    } else {
        m_history->addAction(item);
        m_recent.append(path);
    }
    // A sixth entry drops the last one from both lists; deleting the action also takes it out of
    // the menu.
    while (m_recent.size() > kHistorySize) {
        delete m_history->actions().constLast();
        m_recent.removeLast();
    }
}

void DocumentTable::openRecentFile(int index)
{
    // value() gives an empty path for an index out of range, including the -1 of an item not
    // found, and an empty path is no file. A file that has since disappeared is passed over
    // silently.
    const QString path = m_recent.value(index);
    if (!QFileInfo(path).isFile())
        return;
    openFile(path);
}

QStringList DocumentTable::recentFiles() const
{
    return m_recent;
}

void DocumentTable::applyTabOptions(StoredColor color, StoredColor colorTo, StoredColor hover, StoredColor hoverTo,
                                    bool showExtension)
{
    m_tabBar->setSelectedColors(color, colorTo);
    m_tabBar->setHoverColors(hover, hoverTo);
    // The captions are rebuilt from the stored names. One that carries a load percentage loses it
    // here and gets it back at the next progress signal.
    for (int i = 0; i < m_tabBar->count(); ++i)
        setCaption(i, tabCaptionForName(m_slots[i].fileName, showExtension));
}

void DocumentTable::attachJournal(Document &doc)
{
    TextEditor *editor = doc.editor;
    // One writer is made with the first document and shared by all journals after it.
    if (!m_journalWriter)
        m_journalWriter = std::make_shared<JournalWriter>();
    auto journal = std::make_unique<DocumentJournal>(
        editor, m_journalWriter, m_journalFolder,
        [this, editor] {
            const int i = slotOf(editor);
            return i >= 0 ? int(m_slots[i].schemeIndex) : 0;
        },
        [this, editor] { return slotOf(editor); });
    connect(journal.get(), &DocumentJournal::protectionChanged, this, &DocumentTable::showJournalState);
    // The slot keeps a plain pointer, taken before the move empties the owner; the editor owns the
    // journal, so this pointer is good only until the editor is given another one or is deleted.
    doc.journal = journal.get();
    editor->setJournal(std::move(journal));
}

void DocumentTable::syncJournals()
{
    // Each journal hands over what it has collected before the single wait, so that the wait
    // covers the records of every document. The writer does not exist until the first document is
    // made.
    for (const Document &doc : m_slots) {
        if (doc.editor)
            doc.journal->flush();
    }
    if (m_journalWriter)
        m_journalWriter->waitIdle();
}

// Rebuilds one document from its journal: an untitled one starts empty, an unchanged file is
// loaded, and a changed file is rebuilt from its copy. Without a copy the records have no text to
// apply to, so a note is left and nothing is opened.
bool DocumentTable::restoreJournal(const recovery::Entry &entry, QStringList &notes)
{
    const journal::Base &base = entry.contents.base;
    const QString name = entry.name();
    const bool onFile = !base.untitled && recovery::baseUnchanged(base);
    if (!base.untitled && !onFile && !base.hasCopy) {
        notes.append(QStringLiteral("«%1»: файл на диске изменился, а копии его прежнего текста нет; "
                                    "изменения не восстановлены.").arg(name));
        return false;
    }
    // Loaded without the background option, because the replay below needs the whole text in
    // place.
    if (!newDocument() || (onFile && !loadIntoNewest(base.path)))
        return false;
    const int last = m_tabBar->count() - 1;
    Document &doc = m_slots[last];
    TextEditor *editor = doc.editor;
    // The file on disk is never touched: a changed one is rebuilt from its copy in a new
    // untitled document.
    if (!base.untitled && !onFile) {
        const bool styled = base.scheme != 0;
        if (m_schemes && styled)
            m_schemes->attach(editor, base.scheme);
        editor->loadFromFile(JournalWriter::copyPath(entry.file));
        notes.append(QStringLiteral("«%1»: файл на диске изменился после последнего сохранения; "
                                    "изменения восстановлены в новом безымянном документе.").arg(name));
    }
    if (m_schemes && base.scheme != 0)
        m_schemes->apply(doc, base.scheme);

    // The replay itself is not journalled; the journal then goes on from where it is good.
    editor->setJournal(nullptr);
    // Cleared so that the slot does not point to a journal the editor has given up; attachJournal
    // sets the new one.
    doc.journal = nullptr;
    const recovery::ReplayResult result = recovery::replay(*editor, entry.contents.records);
    attachJournal(doc);
    // The base comes before continueJournal, since setBase drops whatever journal is open. Text
    // rebuilt from a copy gets an empty path, as it matches no file on disk.
    doc.journal->setBase(onFile ? base.path : QString());
    // The journal is cut after the last record that could be applied. With record ends at 300, 420
    // and 510 and two applied, it goes on from byte 420; with none applied, it goes on right after
    // the base.
    const qint64 good = result.applied > 0 ? entry.contents.records[result.applied - 1].end : entry.contents.baseEnd;
    doc.journal->continueJournal(entry.file, base, good);
    // A damaged end holds records of about this many bytes for each character typed.
    constexpr qint64 kBytesPerTypedCharacter = 55;
    const qint64 damaged = entry.contents.damagedBytes;
    // Both figures are estimates: 550 damaged bytes count as 10 characters. When damage is the
    // only loss, at least 1 is reported, since 30 bytes would round down to 0.
    if (result.failed > 0)
        notes.append(QStringLiteral("«%1»: изменения восстановлены до первого, которое не подходит к тексту; "
                                    "последующие изменения (около %2 знаков) не восстановлены.")
                         .arg(name)
                         .arg(result.lostCharacters + damaged / kBytesPerTypedCharacter));
    else if (damaged > 0)
        notes.append(QStringLiteral("«%1»: конец журнала повреждён; восстановлено всё до последней целой записи, "
                                    "последние изменения (около %2 знаков) восстановить не удалось.")
                         .arg(name)
                         .arg(qMax<qint64>(1, damaged / kBytesPerTypedCharacter)));
    // The journal holds a conversion: the offer made when the file was read is answered.
    if (result.converted) {
        doc.recodeOffer = -1;
        showRecodeOffer();
    }
    // Set whatever state the replay ended in, because the restored text has not been saved; the
    // status bar is refreshed after it so that it shows this.
    editor->setModified(true);
    editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    if (last == m_tabBar->currentIndex())
        m_statusBar->showDocument(editor);
    emit currentEdited(editor);
    return true;
}

// Blank means still untitled, unmodified and zero bytes long; a document that fails any of these
// is left alone and the result is false.
bool DocumentTable::closeIfBlank(int index)
{
    if (index < 0 || index >= count())
        return false;
    const Document &doc = m_slots[index];
    if (doc.fileName != kUntitled || doc.isModified() || doc.editor->byteSize() != 0)
        return false;
    if (index == m_tabBar->currentIndex()) {
        m_tabBar->closeSelectedTab();
    } else {
        // The slots move first; the tab strip then selects the same document at its new index.
        removeDocument(index);
        m_tabBar->removeTab(index);
    }
    return true;
}

// One bar serves all documents, so each change looks through every slot and shows the first
// failure found. A journal that works again therefore does not hide the trouble of another.
void DocumentTable::showJournalState()
{
    for (const Document &doc : m_slots) {
        if (!doc.editor)
            continue;
        const QString reason = doc.journal->failure();
        if (!reason.isEmpty()) {
            m_journalBar->showNotice(QStringLiteral("Несохранённые изменения не защищены: не удаётся записать "
                                                    "журнал восстановления (%1).").arg(reason),
                                     {});
            return;
        }
    }
    m_journalBar->showNotice({}, {});
}

void DocumentTable::checkFiles()
{
    m_watch->checkFiles();
}

NoticeBar *DocumentTable::diskBar() const
{
    return m_watch->bar();
}

// A reference, so that the caller can change the remembered name as well as read it.
QString &DocumentTable::lastOpenName()
{
    return m_files->lastOpenName();
}

void DocumentTable::openWithDialog()
{
    m_files->openWithDialog();
}

void DocumentTable::saveCurrent()
{
    m_files->saveCurrent();
}

void DocumentTable::saveCurrentAs()
{
    m_files->saveCurrentAs();
}

void DocumentTable::saveCopyAsUtf8()
{
    m_files->saveCopyAsUtf8();
}

bool DocumentTable::saveAs(int slot)
{
    return m_files->saveAs(slot);
}

// Also the answer to the strip's canClose signal: false keeps the tab open before anything has
// been removed.
bool DocumentTable::canClose(int k)
{
    return m_files->canClose(k);
}

bool DocumentTable::canCloseAll()
{
    return m_files->canCloseAll();
}
