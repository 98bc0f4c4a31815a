/*
 * Keeps the table of roots, built on first use, and the index of the current root; an index out of
 * range is stored as -1, meaning none.
 */
#include "zrx/browse/RootRecord.h"

namespace zrx {
namespace {

int g_current = -1;

} // namespace

std::array<RootRecord, kRootCount>& Roots()
{
    static std::array<RootRecord, kRootCount> roots = [] {
        std::array<RootRecord, kRootCount> table;
        for (int i = 0; i < kRootCount; ++i)
            table[i].index = i;
        return table;
    }();
    return roots;
}

// The index is not checked: callers pass 0 to kRootCount - 1.
RootRecord& Root(int index) { return Roots()[static_cast<size_t>(index)]; }

int CurrentRootIndex() { return g_current; }
void SetCurrentRootIndex(int index) { g_current = index >= 0 && index < kRootCount ? index : -1; }
RootRecord* CurrentRoot() { return g_current >= 0 ? &Root(g_current) : nullptr; }

} // namespace zrx
