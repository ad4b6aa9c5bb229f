#include "documents/document_table.h"

#include "documents/document_journal.h"
#include "documents/document_tab_bar.h"
#include "documents/journal_writer.h"
#include "documents/recovery.h"
#include "documents/status_bar.h"
#include "documents/notice_bar.h"
#include "documents/recode_bar.h"
#include "documents/tab_caption.h"
#include "platform/cp1251.h"
#include "platform/cyrillic_text.h"
#include "platform/editor.h"
#include "platform/prompts.h"
#include "ui/menu_captions.h"
#include "ui/pictures.h"

#include <algorithm>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QMenu>
#include <QSaveFile>
#include <QShortcut>
#include <QStackedWidget>

const QString kUtf8CopyTitle = QStringLiteral("Сохранить копию в UTF-8");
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
constexpr int kCheckSoonMs = 200;

QString diskNoticeText(DiskNotice notice, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    switch (notice) {
    case DiskNotice::Reloaded:
        return QStringLiteral("Файл «%1» изменён другой программой и перечитан.").arg(name);
    case DiskNotice::Changed:
        return QStringLiteral("Файл «%1» изменён на диске другой программой.").arg(name);
    case DiskNotice::Deleted:
        return QStringLiteral("Файл «%1» удалён с диска.").arg(name);
    case DiskNotice::None:
        break;
    }
    return {};
}

QStringList diskNoticeButtons(DiskNotice notice)
{
    if (notice == DiskNotice::Changed)
        return {QStringLiteral("Перечитать"), QStringLiteral("Оставить мой текст")};
    return {QStringLiteral("Закрыть")};
}

} // namespace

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
    m_editorStack = new QStackedWidget(window);
    m_editorStack->setFrameShape(QFrame::Panel);
    m_editorStack->setFrameShadow(QFrame::Sunken);
    m_editorStack->setAutoFillBackground(true);
    QPalette grey = m_editorStack->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    m_editorStack->setPalette(grey);
    m_recodeBar = new RecodeBar(window);
    connect(m_recodeBar, &RecodeBar::recodeClicked, this, [this] {
        Document *doc = currentDocument();
        if (!doc || doc->recodeOffer < 0)
            return;
        const int encoding = doc->recodeOffer;
        doc->recodeOffer = -1;
        showRecodeOffer();
        doc->editor->setFocus();
        emit recodeRequested(encoding);
    });
    connect(m_recodeBar, &RecodeBar::closeClicked, this, [this] {
        if (Document *doc = currentDocument()) {
            doc->recodeOffer = -1;
            doc->editor->setFocus();
        }
        showRecodeOffer();
    });
    m_diskBar = new NoticeBar(QStringLiteral("Файл документа на диске"), window);
    connect(m_diskBar, &NoticeBar::clicked, this, &DocumentTable::diskNoticeClicked);
    m_journalBar = new NoticeBar(QStringLiteral("Журнал восстановления"), window);

    m_watcher = new QFileSystemWatcher(this);
    m_checkSoon = new QTimer(this);
    m_checkSoon->setSingleShot(true);
    m_checkSoon->setInterval(kCheckSoonMs);
    connect(m_checkSoon, &QTimer::timeout, this, &DocumentTable::checkFiles);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_checkSoon, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_checkSoon, qOverload<>(&QTimer::start));
    // File systems that cannot be watched are looked at whenever the user comes back.
    window->installEventFilter(this);

    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            showDocument(index);
    });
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

void DocumentTable::setCaption(int index, const QString &caption)
{
    m_tabBar->setTabText(index, caption);
    // The editor is named after its document, so that focus and "where am I" say it.
    if (TextEditor *editor = m_slots[index].editor)
        editor->setAccessibleName(caption.startsWith(u' ') ? caption.mid(1) : caption);
}

DocumentTable::~DocumentTable() = default;

DocumentLook DocumentTable::look() const
{
    return m_look ? m_look() : DocumentLook{};
}

int DocumentTable::count() const
{
    return m_tabBar->count();
}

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
    const int n = m_tabBar->count();
    if (n >= kMaxDocs) {
        prompts().message(m_window, kAppTitle, kTooManyDocs.arg(kMaxDocs), QMessageBox::Information,
                          QMessageBox::Ok);
        return false;
    }
    auto *editor = new TextEditor(m_editorStack);
    m_slots[n] = Document{};
    m_slots[n].editor = editor;
    m_slots[n].fileName = kUntitled;
    setUpEditor(editor);
    m_editorStack->addWidget(editor);

    m_tabBar->addTab(pictureIcon(Picture::DocumentTab), QString());
    setCaption(n, u' ' + kUntitled);
    m_tabBar->setCurrentIndex(n);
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

    attachJournal(editor);
    connect(editor, &TextEditor::changed, this, &DocumentTable::documentChanged);
    // The tab's document gained or lost unsaved changes by any route (an edit, a save, a
    // file deleted on disk): the status bar and the Save button follow the editor.
    connect(editor, &TextEditor::modificationChanged, this, [this, editor] {
        const Document *doc = currentDocument();
        if (doc && doc->editor == editor) {
            m_statusBar->showSizeAndModified(editor);
            emit currentEdited(editor);
        }
    });
    // Converted by any route: the offer to convert it no longer applies.
    connect(editor, &TextEditor::textConverted, this, [this, editor] {
        for (Document &doc : m_slots) {
            if (doc.editor == editor)
                doc.recodeOffer = -1;
        }
        showRecodeOffer();
    });
    connect(editor, &TextEditor::statusChanged, this, &DocumentTable::caretMoved);
    connect(editor, &TextEditor::filesDropped, this,
            [this](int, int, const QStringList &files) { openFiles(files); });
    emit editorCreated(editor);
}

bool DocumentTable::loadIntoNewest(const QString &path)
{
    const int last = m_tabBar->count() - 1;
    if (last < 0)
        return false;
    Document &doc = m_slots[last];
    doc.fileName = path;
    setCaption(last, tabCaptionForPath(path, look().showExtension));

    // The scheme goes on before the text comes in, so that a large file is read once
    // into a document that keeps styles, instead of being copied into one afterwards.
    const int scheme = m_schemes ? m_schemes->schemeForPath(path) : 0;
    if (scheme != 0)
        m_schemes->attach(doc.editor, scheme);
    QString error;
    // Taken before the text is read: a change made while it is read shows as a change.
    doc.disk = FileIdentity::read(path);
    const bool ok = doc.editor->loadFromFile(path, &error);
    doc.seen = doc.disk;
    doc.notice = DiskNotice::None;
    doc.unread = !ok;
    if (m_schemes)
        m_schemes->apply(doc, ok ? scheme : 0);
    if (last == m_tabBar->currentIndex())
        m_statusBar->showDocument(doc.editor);
    if (!ok) {
        prompts().error(m_window, error);
        return false;
    }
    journalOf(doc.editor)->setBase(path);
    watchFile(path);
    recogniseEncoding(doc);
    if (last == m_tabBar->currentIndex())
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

bool DocumentTable::openFile(const QString &path)
{
    return newDocument() && loadIntoNewest(path);
}

bool DocumentTable::openFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!openFile(path))
            return false;
    }
    return true;
}

void DocumentTable::openWithDialog()
{
    const QString name = prompts().openFileName(m_window, kOpenFilter, m_lastOpenName);
    if (name.isEmpty())
        return;
    m_lastOpenName = name;
    openFile(name);
}

void DocumentTable::showDocument(int index)
{
    TextEditor *editor = m_slots[index].editor;
    if (!editor)
        return;
    m_editorStack->setCurrentWidget(editor);
    showRecodeOffer();
    showDiskNotice();
    editor->setFocus();
    m_statusBar->showDocument(editor);
    emit currentShown(editor);
}

void DocumentTable::removeDocument(int index)
{
    if (index == 0)
        m_statusBar->clearPanels();
    TextEditor *closing = m_slots[index].editor;
    const QString closingFile = m_slots[index].hasFile() ? m_slots[index].fileName : QString();
    int i = index;
    while (i + 1 < kMaxDocs && m_slots[i + 1].isLive()) {
        m_slots[i] = m_slots[i + 1];
        ++i;
    }
    m_slots[i] = Document{};
    // The documents after it moved one place left: their journals say so.
    for (int k = index; k < i; ++k)
        journalOf(m_slots[k].editor)->flush();
    m_editorStack->removeWidget(closing);
    delete closing;
    if (!closingFile.isEmpty())
        unwatchFile(closingFile);
    showRecodeOffer();
    showDiskNotice();
    showJournalState();
    // The tab strip still holds the closing tab; the slots no longer do.
    emit countChanged(int(std::count_if(m_slots.begin(), m_slots.end(), [](const Document &slot) {
        return slot.isLive();
    })));
}

void DocumentTable::documentChanged()
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    m_statusBar->showSizeAndModified(doc->editor);
    emit currentEdited(doc->editor);
}

void DocumentTable::caretMoved()
{
    if (Document *doc = currentDocument())
        m_statusBar->showPosition(doc->editor);
}

bool DocumentTable::writeDocument(int slot, const QString &path, bool offerSaveAs)
{
    Document &doc = m_slots[slot];
    // Another program wrote the file since this document read or wrote it, and the
    // document never took that text in: its text must not vanish without a question.
    const bool ownFile = doc.hasFile() && QFileInfo(path).absoluteFilePath() == QFileInfo(doc.fileName).absoluteFilePath();
    if (ownFile && QFileInfo::exists(path) && !fileUnchanged(path, doc.disk)) {
        const QString question = QStringLiteral("Файл «%1» изменён на диске после открытия. Перезаписать его?")
                                     .arg(QFileInfo(path).fileName());
        if (prompts().message(m_window, kAppTitle, question, QMessageBox::Warning,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return false;
    }
    QString error;
    if (doc.editor->saveToFile(path, &error)) {
        // The file now holds the text: changes from here on are journalled against it.
        journalOf(doc.editor)->setBase(path);
        if (doc.hasFile() && !ownFile)
            unwatchFile(doc.fileName);
        doc.unread = false;
        doc.disk = FileIdentity::read(path);
        doc.seen = doc.disk;
        doc.notice = DiskNotice::None;
        watchFile(path);
        if (slot == m_tabBar->currentIndex())
            showDiskNotice();
        return true;
    }
    const QFileInfo target(QFileInfo(path).canonicalFilePath());
    if (offerSaveAs && target.exists() && !target.isWritable()) {
        if (prompts().message(m_window, kAppTitle, error + u'\r' + QStringLiteral("Сохранить документ под другим именем?"),
                              QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            return saveAs(slot);
        return false;
    }
    prompts().error(m_window, error);
    return false;
}

// A saved document: no unsaved changes in the slot or its editor; when it is the
// current one, the save button and the modified panel follow.
void DocumentTable::markSaved(int slot)
{
    m_slots[slot].editor->setModified(false);
    if (slot == m_tabBar->currentIndex()) {
        m_statusBar->showSaved();
        emit currentSaved();
    }
}

void DocumentTable::saveCurrent()
{
    const int slot = m_tabBar->currentIndex();
    if (slot < 0)
        return;
    if (needsName(slot)) {
        saveAs(slot);
        return;
    }
    if (writeDocument(slot, m_slots[slot].fileName))
        markSaved(slot);
}

QString DocumentTable::saveFolder() const
{
    for (const QString &name : {m_lastSaveName, m_lastOpenName}) {
        if (!name.isEmpty())
            return QFileInfo(name).absolutePath();
    }
    return QDir::homePath();
}

void DocumentTable::saveCurrentAs()
{
    const int slot = m_tabBar->currentIndex();
    if (slot >= 0)
        saveAs(slot);
}

bool DocumentTable::needsName(int slot) const
{
    const Document &doc = m_slots[slot];
    return doc.fileName == kUntitled || (doc.unread && QFileInfo::exists(doc.fileName));
}

bool DocumentTable::saveAs(int slot)
{
    bool saved = false;
    // In the document's own folder under its own name; a new document in the folder
    // last used.
    const Document &doc = m_slots[slot];
    const QString initial = doc.fileName != kUntitled ? QFileInfo(doc.fileName).absoluteFilePath()
                                                      : saveFolder() + u'/';
    const QString name = prompts().saveFileName(m_window, kOpenFilter, initial,
                                                [&](QWidget *dialog, const QString &path) {
                                                    return saveAsDialogCanClose(dialog, slot, path, &saved);
                                                });
    if (!name.isEmpty())
        m_lastSaveName = name;
    return saved;
}

void DocumentTable::saveCopyAsUtf8()
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    int filter = 0;
    // Beside the document, under a name that is not its own file's.
    QString initial;
    if (doc->fileName != kUntitled) {
        const QFileInfo info(doc->fileName);
        initial = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("-utf8");
        if (!info.suffix().isEmpty())
            initial += u'.' + info.suffix();
    } else {
        initial = (m_lastCopyName.isEmpty() ? saveFolder() : QFileInfo(m_lastCopyName).absolutePath()) + u'/';
    }
    const QString name = prompts().saveFileName(
        m_window, kUtf8CopyFilter, initial,
        [this](QWidget *dialog, const QString &path) {
            if (!QFileInfo::exists(path))
                return true;
            const QString question = path + QStringLiteral(" уже существует.") + u'\r' + QStringLiteral("Заменить ?");
            return prompts().message(dialog ? dialog : m_window, kUtf8CopyTitle, question,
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
    prompts().error(m_window, QStringLiteral("Cannot create file \"%1\". %2").arg(name, reason));
}

bool DocumentTable::saveAsDialogCanClose(QWidget *dialog, int slot, const QString &path, bool *saved)
{
    if (QFileInfo::exists(path)) {
        const QString question = path + QStringLiteral(" уже существует.") + u'\r' + QStringLiteral("Заменить ?");
        if (prompts().message(dialog ? dialog : m_window, QStringLiteral("Сохранить как"), question,
                              QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return false;
    }
    // A failed write ends the dialog; the document keeps its old name and state.
    if (!writeDocument(slot, path, false))
        return true;
    m_slots[slot].fileName = path;
    markSaved(slot);
    setCaption(slot, tabCaptionForPath(path, look().showExtension));
    *saved = true;
    return true;
}

bool DocumentTable::canClose(int k)
{
    Document &doc = m_slots[k];
    if (!doc.isModified())
        return true;
    const QString question = QStringLiteral("Сохранить изменения в \"") + doc.fileName + u'"';
    const auto answer = prompts().message(m_window, kAppTitle, question, QMessageBox::Question,
                                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    switch (answer) {
    case QMessageBox::Yes:
        if (needsName(k))
            return saveAs(k);
        return writeDocument(k, doc.fileName);
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool DocumentTable::canCloseAll()
{
    for (int i = 0; i < kMaxDocs; ++i) {
        if (m_slots[i].isModified() && !canClose(i))
            return false;
    }
    return true;
}

void DocumentTable::addRecentFile(const QString &path, bool atTop)
{
    if (!m_history)
        return;
    auto *item = new QAction(m_history);
    setDesignedCaption(item, path);
    // The item finds its path by its place in the menu, which the list keeps in step.
    connect(item, &QAction::triggered, this, [this, item] { openRecentFile(int(m_history->actions().indexOf(item))); });
    const QList<QAction *> items = m_history->actions();
    if (atTop && !items.isEmpty()) {
        m_history->insertAction(items.constFirst(), item);
        m_recent.prepend(path);
    } else {
        m_history->addAction(item);
        m_recent.append(path);
    }
    while (m_recent.size() > kHistorySize) {
        delete m_history->actions().constLast();
        m_recent.removeLast();
    }
}

void DocumentTable::openRecentFile(int index)
{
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
    for (int i = 0; i < m_tabBar->count(); ++i)
        setCaption(i, tabCaptionForName(m_slots[i].fileName, showExtension));
}

void DocumentTable::attachJournal(TextEditor *editor)
{
    if (!m_journalWriter) {
        m_journalWriter = std::make_shared<JournalWriter>();
        m_journalFolder = recovery::folder();
    }
    const auto slotOf = [this, editor] {
        for (int i = 0; i < kMaxDocs; ++i) {
            if (m_slots[i].editor == editor)
                return i;
        }
        return -1;
    };
    auto journal = std::make_unique<DocumentJournal>(
        editor, m_journalWriter, m_journalFolder,
        [this, slotOf] {
            const int i = slotOf();
            return i >= 0 ? int(m_slots[i].schemeIndex) : 0;
        },
        slotOf);
    connect(journal.get(), &DocumentJournal::protectionChanged, this, &DocumentTable::showJournalState);
    editor->setJournal(std::move(journal));
}

DocumentJournal *DocumentTable::journalOf(TextEditor *editor)
{
    return static_cast<DocumentJournal *>(editor->journal());
}

void DocumentTable::syncJournals()
{
    for (const Document &doc : m_slots) {
        if (doc.editor)
            journalOf(doc.editor)->flush();
    }
    if (m_journalWriter)
        m_journalWriter->waitIdle();
}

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
    if (onFile ? !openFile(base.path) : !newDocument())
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
    const recovery::ReplayResult result = recovery::replay(*editor, entry.contents.records);
    attachJournal(editor);
    journalOf(editor)->setBase(onFile ? base.path : QString());
    const qint64 good = result.applied > 0 ? entry.contents.records[result.applied - 1].end : entry.contents.baseEnd;
    journalOf(editor)->continueJournal(entry.file, base, good);
    // A damaged end holds records of about this many bytes for each character typed.
    constexpr qint64 kBytesPerTypedCharacter = 55;
    const qint64 damaged = entry.contents.damagedBytes;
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
    editor->setModified(true);
    editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    if (last == m_tabBar->currentIndex())
        m_statusBar->showDocument(editor);
    emit currentEdited(editor);
    return true;
}

bool DocumentTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::ActivationChange && m_window->isActiveWindow())
        m_checkSoon->start();
    return QObject::eventFilter(watched, event);
}

void DocumentTable::watchFile(const QString &path)
{
    // The folder too: a file replaced by a rename or made again after a deletion is seen
    // through it.
    for (const QString &p : {path, QFileInfo(path).absolutePath()}) {
        if (!m_watcher->files().contains(p) && !m_watcher->directories().contains(p))
            m_watcher->addPath(p);
    }
}

void DocumentTable::unwatchFile(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    bool fileUsed = false;
    bool folderUsed = false;
    for (const Document &doc : m_slots) {
        if (!doc.hasFile())
            continue;
        fileUsed = fileUsed || doc.fileName == path;
        folderUsed = folderUsed || QFileInfo(doc.fileName).absolutePath() == folder;
    }
    if (!fileUsed)
        m_watcher->removePath(path);
    if (!folderUsed)
        m_watcher->removePath(folder);
}

void DocumentTable::checkFiles()
{
    for (int i = 0; i < kMaxDocs && m_slots[i].isLive(); ++i)
        checkFile(i);
    showDiskNotice();
}

void DocumentTable::checkFile(int index)
{
    Document &doc = m_slots[index];
    if (!doc.hasFile())
        return;
    const QString &path = doc.fileName;
    const FileIdentity now = FileIdentity::stat(path);
    if (now.sameStatus(doc.seen))
        return;
    // The watch goes with a file that was replaced or deleted; the new one is watched.
    if (now.exists && !m_watcher->files().contains(path))
        m_watcher->addPath(path);
    if (fileUnchanged(path, doc.disk)) {
        // Touched, or written back as it was: nothing to tell.
        doc.seen = doc.disk;
        if (doc.notice == DiskNotice::Changed || doc.notice == DiskNotice::Deleted)
            doc.notice = DiskNotice::None;
        return;
    }
    doc.seen = now;
    if (!now.exists) {
        doc.notice = DiskNotice::Deleted;
        // Closing asks, and Save writes it again.
        doc.editor->setModified(true);
        return;
    }
    if (!doc.isModified() && reloadDocument(index)) {
        doc.notice = DiskNotice::Reloaded;
        return;
    }
    doc.notice = DiskNotice::Changed;
}

bool DocumentTable::reloadDocument(int index, QString *error)
{
    Document &doc = m_slots[index];
    const FileIdentity before = FileIdentity::read(doc.fileName);
    if (!doc.editor->reloadFromFile(doc.fileName, error))
        return false;
    doc.disk = before;
    doc.seen = before;
    doc.notice = DiskNotice::None;
    journalOf(doc.editor)->setBase(doc.fileName);
    if (index == m_tabBar->currentIndex()) {
        m_statusBar->showDocument(doc.editor);
        emit currentEdited(doc.editor);
    }
    return true;
}

void DocumentTable::showDiskNotice()
{
    const Document *doc = currentDocument();
    if (!doc || doc->notice == DiskNotice::None) {
        m_diskBar->showNotice({}, {});
        return;
    }
    m_diskBar->showNotice(diskNoticeText(doc->notice, doc->fileName), diskNoticeButtons(doc->notice));
}

void DocumentTable::diskNoticeClicked(int button)
{
    const int index = m_tabBar->currentIndex();
    if (index < 0)
        return;
    Document &doc = m_slots[index];
    if (doc.notice == DiskNotice::Changed && button == 0) {
        QString error;
        if (!reloadDocument(index, &error))
            prompts().error(m_window, error);
    }
    // "Оставить мой текст", "Закрыть": the text stays; Save asks before it overwrites.
    doc.notice = DiskNotice::None;
    showDiskNotice();
    doc.editor->setFocus();
}

void DocumentTable::showJournalState()
{
    for (const Document &doc : m_slots) {
        if (!doc.editor)
            continue;
        const QString reason = journalOf(doc.editor)->failure();
        if (!reason.isEmpty()) {
            m_journalBar->showNotice(QStringLiteral("Несохранённые изменения не защищены: не удаётся записать "
                                                    "журнал восстановления (%1).").arg(reason),
                                     {});
            return;
        }
    }
    m_journalBar->showNotice({}, {});
}
