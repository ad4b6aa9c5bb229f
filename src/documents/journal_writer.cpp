#include "documents/journal_writer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Hashes the base file and, when small enough, copies it to copy; false when it cannot
// be read.
bool takeBase(journal::Base &base, const QString &copy)
{
    QFile file(base.path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    int out = -1;
    if (file.size() <= JournalWriter::kCopyLimit)
        out = ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    bool copied = out >= 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0) {
            copied = false;
            break;
        }
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), n));
        if (copied)
            copied = writeAll(out, buffer.constData(), n);
    }
    if (out >= 0) {
        copied = copied && ::fsync(out) == 0;
        ::close(out);
        if (!copied)
            QFile::remove(copy);
    }
    base.hash = hash.result();
    base.hasCopy = copied;
    return true;
}

} // namespace

JournalWriter::JournalWriter() : m_thread([this] { run(); }) {}

JournalWriter::~JournalWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    for (auto &[id, open] : m_open) {
        if (open.fd >= 0)
            ::close(open.fd);
    }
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

void JournalWriter::waitIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
}

void JournalWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
        if (m_tasks.empty() && m_stop)
            return;
        std::deque<Task> batch = std::exchange(m_tasks, {});
        m_busy = true;
        lock.unlock();
        for (Task &task : batch)
            perform(task);
        // One sync per journal and batch: the edits of a burst of typing cost one.
        for (auto &[id, open] : m_open) {
            if (open.dirty && open.fd >= 0)
                ::fdatasync(open.fd);
            open.dirty = false;
        }
        lock.lock();
        m_busy = false;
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
        if (it == m_open.end() || it->second.fd < 0)
            break;
        // A journal that cannot be written stops being written; the document is unharmed.
        if (!writeAll(it->second.fd, task.bytes.constData(), task.bytes.size())) {
            ::close(it->second.fd);
            it->second.fd = -1;
        }
        it->second.dirty = true;
        break;
    }
    case Task::Remove: {
        auto it = m_open.find(task.id);
        if (it == m_open.end())
            break;
        if (it->second.fd >= 0)
            ::close(it->second.fd);
        QFile::remove(it->second.file);
        QFile::remove(copyPath(it->second.file));
        m_open.erase(it);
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
        if (open.fd >= 0 && (::ftruncate(open.fd, task.continueAt) != 0 || ::lseek(open.fd, 0, SEEK_END) < 0)) {
            ::close(open.fd);
            open.fd = -1;
        }
        open.dirty = true;
        return;
    }
    open.fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (open.fd < 0)
        return;
    if (!task.base.untitled && !takeBase(task.base, copyPath(task.file)))
        task.base.hash.clear();
    const QByteArray head = journal::fileMark() + journal::frame(journal::RecordType::Base, journal::encodeBase(task.base));
    if (!writeAll(open.fd, head.constData(), head.size())) {
        ::close(open.fd);
        open.fd = -1;
        return;
    }
    ::fdatasync(open.fd);
    syncFolder(folder);
}
