#include "core/mapped_file.h"

#include <csignal>
#include <cstdint>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The mapping being read on this thread, for the signal handler. Initial-exec TLS needs
// no allocation on first use, so the handler may read it.
__attribute__((tls_model("initial-exec"))) thread_local MappedFile *t_active = nullptr;

struct sigaction &previousAction()
{
    static struct sigaction previous {};
    return previous;
}

} // namespace

// Replaces the lost page under a fault in this thread's mapping with a page of zeros and
// marks the mapping lost; the faulting read then runs again. Any other SIGBUS goes where
// it went before the handler was installed.
struct MappedFileGuard {
    static void onBusError(int signal, siginfo_t *info, void *)
    {
        MappedFile *file = t_active;
        const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        const auto begin = reinterpret_cast<std::uintptr_t>(file ? file->m_data : nullptr);
        if (file && info->si_code > 0 && address >= begin && address < begin + std::uintptr_t(file->m_size)) {
            const auto pageSize = std::uintptr_t(file->m_pageSize);
            void *page = reinterpret_cast<void *>(address & ~(pageSize - 1));
            if (mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
                file->m_lost.store(true, std::memory_order_relaxed);
                return;
            }
        }
        sigaction(SIGBUS, &previousAction(), nullptr);
        if (info->si_code <= 0)
            raise(signal);  // sent, not raised by a fault: it would not come again
    }

    static void install()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            struct sigaction action {};
            action.sa_sigaction = &MappedFileGuard::onBusError;
            action.sa_flags = SA_SIGINFO | SA_RESTART;
            sigemptyset(&action.sa_mask);
            sigaction(SIGBUS, &action, &previousAction());
        });
    }
};

MappedFile::MappedFile(qint64 regionSize)
    : m_regionSize(std::size_t(regionSize))
    , m_pageSize(std::size_t(sysconf(_SC_PAGESIZE)))
{
}

MappedFile::~MappedFile()
{
    unmap();
    releaseRegion();
}

bool MappedFile::map(int fd, qint64 size, bool readAhead)
{
    unmap();
    MappedFileGuard::install();
    const std::size_t page = m_pageSize;
    const std::size_t length = (std::size_t(size) + page - 1) & ~(page - 1);
    int flags = MAP_PRIVATE | (readAhead ? MAP_POPULATE : 0);
    char *at = nullptr;
    if (length <= m_regionSize) {
        if (m_region && m_used + length > m_regionSize)
            releaseRegion();
        if (!m_region) {
            void *region = mmap(nullptr, m_regionSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (region != MAP_FAILED)
                m_region = static_cast<char *>(region);
        }
        if (m_region) {
            at = m_region + m_used;
            flags |= MAP_FIXED;
        }
    }
    void *data = mmap(at, std::size_t(size), PROT_READ, flags, fd, 0);
    if (data == MAP_FAILED) {
        if (at) {
            // The place may have been given back by the failed call; keep away from it.
            if (m_used > 0)
                munmap(m_region, m_used);
            if (m_used + length < m_regionSize)
                munmap(at + length, m_regionSize - m_used - length);
            m_region = nullptr;
            m_used = 0;
        }
        return false;
    }
    if (at)
        m_used += length;
    m_ownMapping = !at;
    m_data = static_cast<const char *>(data);
    m_size = size;
    m_lost.store(false, std::memory_order_relaxed);
    t_active = this;
    return true;
}

void MappedFile::unmap()
{
    if (!m_data)
        return;
    if (t_active == this)
        t_active = nullptr;
    if (m_ownMapping)
        munmap(const_cast<char *>(m_data), std::size_t(m_size));
    m_data = nullptr;
    m_size = 0;
    m_ownMapping = false;
}

void MappedFile::releaseRegion()
{
    if (m_region)
        munmap(m_region, m_regionSize);
    m_region = nullptr;
    m_used = 0;
}
