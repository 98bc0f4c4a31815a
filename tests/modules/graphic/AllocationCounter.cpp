/*
 * Replaces the global operator new and delete so that every form ends in Allocate or Release,
 * which keep three atomic totals: bytes ever requested, bytes held now and the highest held. An
 * AllocationScope notes the first two when it starts and reports differences from them. The peak
 * is one shared value that each new scope restarts, so read PeakBytes before starting another
 * scope.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> g_total{0};
std::atomic<std::uint64_t> g_held{0};
std::atomic<std::uint64_t> g_peak{0};

// Each block carries its size in front, so delete knows what it gives back. 16 bytes keep the
// alignment malloc gives.
constexpr std::size_t kPrefix = 16;

void* Allocate(std::size_t size)
{
    void* raw = std::malloc(size + kPrefix);
    if (!raw)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(raw) = size;
    g_total += size;
    const std::uint64_t held = g_held += size;
    std::uint64_t peak = g_peak.load();
    // A failed exchange reloads `peak`, so the loop ends once this total is stored or another
    // thread has recorded one at least as high.
    while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
    }
    return static_cast<char*>(raw) + kPrefix;
}

void Release(void* block) noexcept
{
    if (!block)
        return;
    void* raw = static_cast<char*>(block) - kPrefix;
    // Only the held count falls; the running total keeps freed bytes, so TotalBytes also counts
    // short-lived blocks.
    g_held -= *static_cast<std::size_t*>(raw);
    std::free(raw);
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // This form must answer null, so the bad_alloc from Allocate stops here.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }

namespace zrx::test {

AllocationScope::AllocationScope() : m_startTotal(g_total.load()), m_startHeld(g_held.load())
{
    g_peak = m_startHeld;
}

std::uint64_t AllocationScope::TotalBytes() const { return g_total.load() - m_startTotal; }

std::uint64_t AllocationScope::PeakBytes() const
{
    const std::uint64_t peak = g_peak.load();
    // A later scope may have restarted the peak below this one's start; answering 0 keeps the
    // unsigned subtraction from wrapping.
    return peak > m_startHeld ? peak - m_startHeld : 0;
}

} // namespace zrx::test
