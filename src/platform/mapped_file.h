#pragma once

#include <QtGlobal>

#include <atomic>

// A regular file's bytes mapped into memory for reading, so that searching them needs no
// copy. A file that another program cuts short while it is mapped would end the process
// (SIGBUS) when a page past its new end is read; here such a page reads as zeros
// instead, and lost() says that the bytes are no longer the file's. The mapping is read
// on the thread that made it; each thread has at most one at a time.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // Maps the first size bytes of the open file fd (size > 0), with readAhead all of
    // them at once, else each page when it is first read; false when the system refuses.
    bool map(int fd, qint64 size, bool readAhead);
    void unmap();

    const char *data() const { return m_data; }
    qint64 size() const { return m_size; }
    bool lost() const { return m_lost.load(std::memory_order_relaxed); }

private:
    friend struct MappedFileGuard;
    const char *m_data = nullptr;
    qint64 m_size = 0;
    std::atomic<bool> m_lost{false};
};
