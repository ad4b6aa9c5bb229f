/*
 * Public calls only queue tasks under m_mutex; one thread takes the whole queue, performs it
 * without the lock and then syncs the journals it wrote to. The open journals and the hash buffer
 * belong to that thread, and the destructor touches them only after joining it. Base files are
 * hashed one piece per round, so new tasks wait for one piece at most. Errors travel back through
 * m_failures, which has its own mutex because they are stored while m_mutex is not held.
 */
#include "documents/journal_writer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// write may take fewer bytes than offered: if 4 of 10 go out, the next turn offers the other 6. On
// failure errno is left as write set it, for the caller to hand to fail.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Syncing a new file does not by itself make its name in the folder durable; that takes an fsync
// of the folder.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

quint64 JournalWriter::newSequence()
{
    // Two calls within millisecond 5000 give 5000000 and 5000001. If the clock is set back, the
    // numbers still grow by one within this run.
    m_lastSequence = qMax(m_lastSequence + 1, quint64(QDateTime::currentMSecsSinceEpoch()) * 1000);
    return m_lastSequence;
}

// The thread starts here, so m_thread must stay the last member: everything run() uses has to be
// constructed before it.
JournalWriter::JournalWriter() : m_thread([this] { run(); }) {}

JournalWriter::~JournalWriter()
{
    {
        // Set under the mutex, or the thread could test its condition just before the change and
        // then sleep through the wake-up. Queued tasks are still performed, but a hash not yet
        // finished is dropped and its journal gets no hash record.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    for (auto &[id, open] : m_open)
        closeJournal(open);
}

// The copy's descriptor is a plain int that Hashing does not close itself. The entry stays in
// m_open with fd -1, which makes later appends to it do nothing.
void JournalWriter::closeJournal(Open &open)
{
    if (open.hashing && open.hashing->copyFd >= 0)
        ::close(open.hashing->copyFd);
    open.hashing.reset();
    if (open.fd >= 0)
        ::close(open.fd);
    open.fd = -1;
}

QString JournalWriter::failure(quint64 id) const
{
    std::lock_guard lock(m_failuresMutex);
    const auto it = m_failures.find(id);
    return it == m_failures.end() ? QString() : it->second;
}

// A journal that cannot be written stops being written; the document is unharmed, and
// its owner learns why through failure().
void JournalWriter::fail(quint64 id, Open &open, int error)
{
    // The error came in by value, so whatever the closing does to errno cannot change the reason
    // stored.
    closeJournal(open);
    std::lock_guard lock(m_failuresMutex);
    m_failures[id] = QString::fromLocal8Bit(std::strerror(error));
}

void JournalWriter::startHashing(Open &open, const QString &base)
{
    auto hashing = std::make_unique<Hashing>();
    hashing->source.setFileName(base);
    if (!hashing->source.open(QIODevice::ReadOnly))
        return;
    // A larger base is hashed without a copy, and so is one whose copy file cannot be created.
    if (hashing->source.size() <= kCopyLimit) {
        hashing->copyFd = ::open(QFile::encodeName(copyPath(open.file)).constData(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        hashing->copying = hashing->copyFd >= 0;
    }
    open.hashing = std::move(hashing);
}

bool JournalWriter::hashPiece(Open &open)
{
    Hashing &h = *open.hashing;
    QByteArray &buffer = m_hashBuffer;
    // The buffer of 4 MiB is made at first use and kept. A base of 10 MiB takes four calls: pieces
    // of 4, 4 and 2 MiB, then an empty read that finishes it.
    if (buffer.isEmpty())
        buffer.resize(4 << 20);
    const qint64 n = h.source.read(buffer.data(), buffer.size());
    if (n > 0) {
        h.hash.addData(QByteArrayView(buffer.constData(), n));
        // A failed write ends the copying but not the hashing; the partial copy is removed at the
        // end.
        if (h.copying)
            h.copying = writeAll(h.copyFd, buffer.constData(), n);
        return true;
    }
    // The copy counts only if every piece was written, the read reached the end and the fsync
    // succeeded. The record comes after that, so it never promises a copy that is not on disk.
    bool copied = h.copying && n == 0;
    if (h.copyFd >= 0) {
        copied = copied && ::fsync(h.copyFd) == 0;
        ::close(h.copyFd);
        h.copyFd = -1;
        if (!copied)
            QFile::remove(copyPath(open.file));
    }
    // A base that could not be read whole gets no hash: it is compared by size and time.
    if (n == 0 && open.fd >= 0) {
        const QByteArray record = journal::frame(journal::RecordType::BaseHash,
                                                 journal::encodeBaseHash(h.hash.result(), copied));
        if (writeAll(open.fd, record.constData(), record.size()))
            open.dirty = true;
    }
    open.hashing.reset();
    return false;
}

void JournalWriter::push(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
}

void JournalWriter::create(quint64 id, const QString &file, const journal::Base &base, qint64 continueAt)
{
    push({Task::Create, id, file, base, continueAt, {}});
}

void JournalWriter::append(quint64 id, QByteArray records)
{
    push({Task::Append, id, {}, {}, -1, std::move(records)});
}

void JournalWriter::remove(quint64 id)
{
    push({Task::Remove, id, {}, {}, -1, {}});
}

void JournalWriter::waitIdle(bool hashes)
{
    std::unique_lock lock(m_mutex);
    // m_busy covers a batch already taken from the queue: m_tasks is empty then, though its work
    // is neither done nor synced.
    m_idle.wait(lock, [this, hashes] { return m_tasks.empty() && !m_busy && (!hashes || m_hashing == 0); });
}

void JournalWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // With hashing left the wait returns at once, and the loop goes round with an empty batch
        // to do the next piece.
        m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty() || m_hashing > 0; });
        if (m_tasks.empty() && m_stop)
            return;
        std::deque<Task> batch = std::exchange(m_tasks, {});
        // Only tasks count as busy: a piece of a hash keeps no one waiting for the tasks.
        m_busy = !batch.empty();
        lock.unlock();
        for (Task &task : batch)
            perform(task);
        // New tasks go first; between them, one piece of one base file.
        int hashing = 0;
        bool pieceDone = false;
        for (auto &[id, open] : m_open) {
            if (!open.hashing)
                continue;
            // Only the first journal still hashing gets a piece; the others are just counted. If
            // three are hashing and the first finishes, 2 remain.
            if (!pieceDone) {
                pieceDone = true;
                if (!hashPiece(open))
                    continue;
            }
            ++hashing;
        }
        // One sync per journal and batch: the edits of a burst of typing cost one.
        for (auto &[id, open] : m_open) {
            // This comes before m_busy is cleared, so a waiter is released only after the batch is
            // synced. fail leaves the entry in the map, which keeps the iteration valid.
            if (open.dirty && open.fd >= 0 && ::fdatasync(open.fd) != 0)
                fail(id, open, errno);
            open.dirty = false;
        }
        lock.lock();
        m_busy = false;
        // Updated under the same lock as m_busy, so a base file whose Create was in this batch is
        // counted before a waiter can look.
        m_hashing = hashing;
        if (m_tasks.empty())
            m_idle.notify_all();
    }
}

void JournalWriter::perform(Task &task)
{
    switch (task.kind) {
    case Task::Create:
        createJournal(task);
        break;
    case Task::Append: {
        auto it = m_open.find(task.id);
        // Records for an unknown or stopped journal are dropped, as replay could not bridge a gap
        // before them.
        if (it == m_open.end() || it->second.fd < 0)
            break;
        if (!writeAll(it->second.fd, task.bytes.constData(), task.bytes.size()))
            fail(task.id, it->second, errno);
        else
            it->second.dirty = true;
        break;
    }
    case Task::Remove: {
        auto it = m_open.find(task.id);
        if (it == m_open.end())
            break;
        // This drops unfinished hashing too, so nothing more is written to the copy removed below.
        closeJournal(it->second);
        QFile::remove(it->second.file);
        QFile::remove(copyPath(it->second.file));
        m_open.erase(it);
        std::lock_guard lock(m_failuresMutex);
        m_failures.erase(task.id);
        break;
    }
    }
}

void JournalWriter::createJournal(Task &task)
{
    Open &open = m_open[task.id];
    open.file = task.file;
    const QString folder = QFileInfo(task.file).absolutePath();
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QByteArray name = QFile::encodeName(task.file);
    if (task.continueAt >= 0) {
        open.fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        // The file is opened at offset 0 without O_APPEND, so the seek is needed: a journal of
        // 1000 bytes kept up to 900 gets its next record at 900, not over its head.
        if (open.fd < 0 || ::ftruncate(open.fd, task.continueAt) != 0 || ::lseek(open.fd, 0, SEEK_END) < 0)
            fail(task.id, open, errno);
        else
            open.dirty = true;
        return;
    }
    // O_EXCL makes an existing file of this name an error, so another journal is never
    // overwritten.
    open.fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (open.fd < 0) {
        fail(task.id, open, errno);
        return;
    }
    // Neither is known yet, whatever the caller passed; the record written by hashPiece brings
    // both.
    task.base.hash.clear();
    task.base.hasCopy = false;
    const QByteArray head = journal::fileMark() + journal::frame(journal::RecordType::Base, journal::encodeBase(task.base));
    if (!writeAll(open.fd, head.constData(), head.size()) || ::fdatasync(open.fd) != 0) {
        fail(task.id, open, errno);
        return;
    }
    syncFolder(folder);
    if (!task.base.untitled)
        startHashing(open, task.base.path);
}
