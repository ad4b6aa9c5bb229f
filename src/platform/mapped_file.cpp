#include "platform/mapped_file.h"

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
            const auto pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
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

MappedFile::~MappedFile()
{
    unmap();
}

bool MappedFile::map(int fd, qint64 size, bool readAhead)
{
    unmap();
    MappedFileGuard::install();
    void *data = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE | (readAhead ? MAP_POPULATE : 0), fd, 0);
    if (data == MAP_FAILED)
        return false;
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
    munmap(const_cast<char *>(m_data), size_t(m_size));
    m_data = nullptr;
    m_size = 0;
}
