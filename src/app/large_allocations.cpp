// Large blocks (a big document's text and line index) are asked for as transparent
// huge pages. The engine fills each new block at once, and with 4 KB pages that first
// touch costs more than the copying itself. Linked into the program only: the
// allocation functions replace the standard ones for every library it uses.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

#if !defined(__SANITIZE_ADDRESS__)

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kLarge = std::size_t(32) << 20;

void *allocate(std::size_t size) noexcept
{
    if (size < kLarge)
        return std::malloc(size == 0 ? 1 : size);
    const std::size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
    void *block = std::aligned_alloc(kHugePage, rounded);
    // Advice only: where huge pages are off or short the block works as usual.
    if (block)
        madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void *allocateOrThrow(std::size_t size)
{
    void *block = allocate(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

void *operator new(std::size_t size)
{
    return allocateOrThrow(size);
}

void *operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete[](void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void *block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}

void operator delete[](void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}

#endif
