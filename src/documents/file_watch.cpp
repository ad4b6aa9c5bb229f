/*
 * Signals from the file system watcher and the window's activation start the same single-shot
 * timer, whose timeout runs checkFiles. That compares each document's file with two identities
 * kept in the document: seen, the state met at the last look, and disk, the state its text was
 * read from. The outcome stays in the document as its notice, so it is still there after a change
 * of tab, and showNotice draws the current document's notice in the bar. A button click returns
 * through noticeClicked, which may reload the text and then clears the notice.
 */
#include "documents/file_watch.h"

#include "documents/document_journal.h"
#include "documents/document_table.h"
#include "documents/notice_bar.h"
#include "editor/editor.h"
#include "ui/prompts.h"

#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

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
    // The order is a contract with noticeClicked: for Changed, button 0 means reading the file
    // again. In the other notices button 0 only closes.
    if (notice == DiskNotice::Changed)
        return {QStringLiteral("Перечитать"), QStringLiteral("Оставить мой текст")};
    return {QStringLiteral("Закрыть")};
}

} // namespace

// documents is held by reference and must outlive this object. current and prompts are called each
// time they are needed, so the selection is never a stored copy.
FileWatch::FileWatch(QWidget *window, DocumentList &documents, std::function<int()> current,
                     std::function<Prompts &()> prompts)
    : QObject(window)
    , m_window(window)
    , m_documents(documents)
    , m_current(std::move(current))
    , m_prompts(std::move(prompts))
{
    m_bar = new NoticeBar(QStringLiteral("Файл документа на диске"), window);
    connect(m_bar, &NoticeBar::clicked, this, &FileWatch::noticeClicked);
    m_watcher = new QFileSystemWatcher(this);
    m_checkSoon = new QTimer(this);
    m_checkSoon->setSingleShot(true);
    m_checkSoon->setInterval(kCheckSoonMs);
    connect(m_checkSoon, &QTimer::timeout, this, &FileWatch::checkFiles);
    // start() on a running timer begins the wait again. Signals at 0, 50 and 120 ms therefore lead
    // to one check, at 320 ms.
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_checkSoon, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_checkSoon, qOverload<>(&QTimer::start));
    // File systems that cannot be watched are looked at whenever the user comes back.
    window->installEventFilter(this);
}

bool FileWatch::eventFilter(QObject *watched, QEvent *event)
{
    // ActivationChange comes when the window loses focus too; isActiveWindow keeps only the
    // return.
    if (watched == m_window && event->type() == QEvent::ActivationChange && m_window->isActiveWindow())
        m_checkSoon->start();
    return QObject::eventFilter(watched, event);
}

void FileWatch::watch(const QString &path)
{
    // The folder too: a file replaced by a rename or made again after a deletion is seen
    // through it.
    for (const QString &p : {path, QFileInfo(path).absolutePath()}) {
        if (!m_watcher->files().contains(p) && !m_watcher->directories().contains(p))
            m_watcher->addPath(p);
    }
}

void FileWatch::unwatch(const QString &path)
{
    // Call this after the document has given up path, since a document still holding it keeps the
    // watch. With a/x.txt and a/y.txt open, closing x drops the file's watch but keeps that of
    // folder a, which y still needs.
    const QString folder = QFileInfo(path).absolutePath();
    bool fileUsed = false;
    bool folderUsed = false;
    for (const Document &doc : m_documents) {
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

void FileWatch::checkFiles()
{
    // The loop ends at the first slot that is not live, so live documents must fill the slots from
    // 0 without gaps.
    for (int i = 0; i < kMaxDocs && m_documents[i].isLive(); ++i)
        checkFile(i);
    showNotice();
}

void FileWatch::checkFile(int index)
{
    Document &doc = m_documents[size_t(index)];
    if (!doc.hasFile())
        return;
    const QString &path = doc.fileName;
    const FileIdentity now = FileIdentity::stat(path);
    // A state already met is not told twice: after the user keeps his text, the bar stays away
    // until the file changes again.
    if (now.sameStatus(doc.seen))
        return;
    // The watch goes with a file that was replaced or deleted; the new one is watched.
    if (now.exists && !m_watcher->files().contains(path))
        m_watcher->addPath(path);
    if (fileUnchanged(path, doc.disk)) {
        // Touched, or written back as it was: nothing to tell.
        doc.seen = doc.disk;
        // A file put back as it was makes these two notices untrue. Reloaded stays, because the
        // text really was read again.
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
    // Unsaved text is never replaced here, since isModified is asked first. A failed reload falls
    // through to Changed, which lets the user try again.
    if (!doc.isModified() && reload(index)) {
        doc.notice = DiskNotice::Reloaded;
        return;
    }
    doc.notice = DiskNotice::Changed;
}

bool FileWatch::reload(int index, QString *error)
{
    Document &doc = m_documents[size_t(index)];
    // Taken before the text is read. If the file is written in between, the stored identity is the
    // older one and the next check sees a difference; the other order would pass off unread
    // content as known.
    const FileIdentity before = FileIdentity::read(doc.fileName);
    if (!doc.editor->reloadFromFile(doc.fileName, error))
        return false;
    doc.disk = before;
    doc.seen = before;
    doc.notice = DiskNotice::None;
    doc.journal->setBase(doc.fileName);
    emit reloaded(index);
    return true;
}

void FileWatch::showNotice()
{
    const int current = m_current();
    const Document *doc = current >= 0 ? &m_documents[size_t(current)] : nullptr;
    if (!doc || doc->notice == DiskNotice::None) {
        m_bar->showNotice({}, {});
        return;
    }
    m_bar->showNotice(diskNoticeText(doc->notice, doc->fileName), diskNoticeButtons(doc->notice));
}

void FileWatch::noticeClicked(int button)
{
    const int index = m_current();
    if (index < 0)
        return;
    Document &doc = m_documents[size_t(index)];
    if (doc.notice == DiskNotice::Changed && button == 0) {
        QString error;
        if (!reload(index, &error))
            m_prompts().error(m_window, error);
    }
    // "Оставить мой текст", "Закрыть": the text stays; Save asks before it overwrites.
    doc.notice = DiskNotice::None;
    showNotice();
    doc.editor->setFocus();
}

