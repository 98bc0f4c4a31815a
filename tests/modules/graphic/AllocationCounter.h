#pragma once
// Counts what the program allocates through operator new (std::vector and every other standard
// container), so tests can pin the memory a decoder spends on a hostile file instead of timing
// it. The counting operator new lives in AllocationCounter.cpp; link it into the test program.
#include <cstdint>

namespace zrx::test {

// Allocations made while the scope lives: the sum of all requested bytes, and the most bytes
// held at once on top of what was held when the scope started.
class AllocationScope {
public:
    AllocationScope();
    std::uint64_t TotalBytes() const;
    std::uint64_t PeakBytes() const;

private:
    std::uint64_t m_startTotal;
    std::uint64_t m_startHeld;
};

} // namespace zrx::test
