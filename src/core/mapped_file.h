#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstddef>

// A regular file's bytes mapped into memory for reading, so that searching them needs no
// copy. A file that another program cuts short while it is mapped would end the process
// (SIGBUS) when a page past its new end is read; here such a page reads as zeros
// instead, and lost() says that the bytes are no longer the file's. The mapping is read
// on the thread that made it; each thread has at most one at a time.
//
// Files are mapped one after another into a region of address space kept for them, and
// the region is given back only when it is full (or the object goes): giving back
// memory makes the system stop every core that runs a thread of the program, which
// once a file costs more than the search of a small file.
class MappedFile {
public:
    static constexpr qint64 kRegionSize = qint64(64) << 20;

    explicit MappedFile(qint64 regionSize = kRegionSize);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // Maps the first size bytes of the open file fd (size > 0), with readAhead all of
    // them at once, else each page when it is first read; false when the system refuses.
    // A file larger than the region gets a mapping of its own.
    bool map(int fd, qint64 size, bool readAhead);
    // The bytes are not to be read any more.
    void unmap();

    const char *data() const { return m_data; }
    qint64 size() const { return m_size; }
    bool lost() const { return m_lost.load(std::memory_order_relaxed); }

private:
    friend struct MappedFileGuard;
    void releaseRegion();

    std::size_t m_regionSize;
    std::size_t m_pageSize;       // known before a fault, which may ask for nothing unsafe
    char *m_region = nullptr;     // kept address space, or nothing
    std::size_t m_used = 0;       // bytes of it taken by files since it was kept
    const char *m_data = nullptr;
    qint64 m_size = 0;
    bool m_ownMapping = false;    // outside the region
    std::atomic<bool> m_lost{false};
};
