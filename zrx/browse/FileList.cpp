/*
 * Owns the entries of a folder and keeps two views of them: all in array order and the shown ones
 * in display order. Build fills the array, Show picks what the filter lets through, and Sort
 * orders it; later changes go through Insert, Update, Place and Remove. Each entry stores its
 * position in both orders, so whatever moves entries must renumber them. NameOrder is told of
 * changes by array index and must be kept in step with the array.
 */
#include "zrx/browse/FileList.h"

#include <algorithm>

#include "zrx/core/CommandStates.h"

namespace zrx {

void FileList::Clear()
{
    // The raw pointers go before the entries they point to, and the name order goes too because it
    // was prepared from them.
    m_shown.clear();
    m_pointers.clear();
    while (!m_entries.empty())
        m_entries.pop_back();
    m_order.reset();
}

void FileList::Measure(FileEntry& entry, std::wstring_view)
{
    if (!m_measure) {
        entry.nameWidth = entry.extensionWidth = entry.sizeTextWidth = 0;
        return;
    }
    // A negative width tells NameWidth to measure; 0 would pass for a finished measurement.
    entry.nameWidth = -1;  // when first needed
    entry.extensionWidth = 0;
    if (entry.HasExtension()) {
        auto found = m_extensionWidths.find(entry.extension);
        if (found == m_extensionWidths.end())
            found = m_extensionWidths.emplace(entry.extension, m_measure->Width(entry.extension)).first;
        // The cache holds the bare text width, and the gap share is added per entry: 30 pixels
        // with a gap of 8 gives 32.
        entry.extensionWidth = found->second + m_gap / 4;
    }
    entry.sizeTextWidth = m_measure->SizeTextWidth(entry.sizeText);
}

int FileList::NameWidth(FileEntry& entry)
{
    if (entry.nameWidth < 0)
        entry.nameWidth = m_measure ? m_measure->Width(entry.name) : 0;
    return entry.nameWidth;
}

bool FileList::Build(const FolderScan& scan, const std::function<bool(size_t done)>& keepGoing)
{
    Clear();
    size_t count = scan.records.size();
    // There is always room to spare: 100 records reserve 128 places, and 32 reserve 64.
    m_entries.reserve(EntryCapacityFor(count));
    m_pointers.reserve(EntryCapacityFor(count));
    for (size_t i = 0; i < count; ++i) {
        // Stopping here keeps the entries made so far, with nothing shown yet.
        if (keepGoing && !keepGoing(i))
            return false;
        auto entry = std::make_unique<FileEntry>();
        FillEntry(*entry, scan.records[i]);
        entry->arrayIndex = static_cast<int>(i);
        Measure(*entry, scan.records[i].name);
        m_pointers.push_back(entry.get());
        m_entries.push_back(std::move(entry));
    }
    return true;
}

bool FileList::Show(uint32_t viewtype, bool foldersFirst, const std::function<bool(size_t done)>& keepGoing)
{
    m_shown.clear();
    m_shown.reserve(m_entries.size());
    // Reset first, so that entries the filter rejects, or that a stopped pass never reaches, do
    // not keep an old position.
    for (FileEntry* entry : m_pointers)
        entry->viewIndex = -1;
    size_t done = 0;
    auto pass = [&](int which) {  // 0 all, 1 folders, 2 files
        for (FileEntry* entry : m_pointers) {
            // The count runs on through both passes, so with folders first it goes up to twice the
            // number of entries.
            if (keepGoing && !keepGoing(done++))
                return false;
            if ((which == 1 && !entry->IsFolder()) || (which == 2 && entry->IsFolder()))
                continue;
            if (!EntryShown(entry->attributes, viewtype))
                continue;
            entry->viewIndex = static_cast<int>(m_shown.size());
            m_shown.push_back(entry);
        }
        return true;
    };
    if (!foldersFirst)
        return pass(0);
    return pass(1) && pass(2);
}

void FileList::Sort(uint32_t mode, bool natural)
{
    // An order is built for one setting of natural, so a change of it needs a new one.
    if (!m_order || m_order->Natural() != natural)
        m_order = std::make_unique<NameOrder>(natural);
    m_order->Prepare(m_pointers);
    SortShown(m_shown, mode, *m_order);
}

FileEntry* FileList::Shown(int viewIndex) const
{
    return viewIndex >= 0 && static_cast<size_t>(viewIndex) < m_shown.size() ? m_shown[static_cast<size_t>(viewIndex)]
                                                                             : nullptr;
}

int FileList::Find(const std::wstring& fullName) const
{
    for (const FileEntry* entry : m_pointers)
        if (entry->HasFullName(fullName))
            return entry->arrayIndex;
    return -1;
}

std::optional<std::pair<int, int>> FileList::MarkRange(int first, int last, MarkMode mode)
{
    if (m_shown.empty())
        return std::nullopt;
    int end = static_cast<int>(m_shown.size()) - 1;
    // Any position out of range means the last entry, not only -1. With ten shown, (-1, 3) becomes
    // (9, 3) and, after the swap, 3 to 9.
    if (first < 0 || first > end)
        first = end;
    if (last < 0 || last > end)
        last = end;
    if (first > last)
        std::swap(first, last);
    for (int i = first; i <= last; ++i) {
        FileEntry& entry = *m_shown[static_cast<size_t>(i)];
        entry.marked = mode == MarkMode::Toggle ? !entry.marked : mode == MarkMode::Mark;
    }
    return std::make_pair(first, last);
}

void FileList::MarkAllToggle()
{
    // Marks on filtered-out entries count as well, so a hidden mark makes this unmark everything.
    bool any = MarkedCount() > 0;
    for (FileEntry* entry : m_pointers)
        entry->marked = !any;
}

void FileList::MarkInvert()
{
    for (FileEntry* entry : m_pointers)
        entry->marked = !entry->marked;
}

int FileList::ClearMarks()
{
    int cleared = 0;
    for (FileEntry* entry : m_pointers) {
        cleared += entry->marked;
        entry->marked = false;
    }
    return cleared;
}

int FileList::MarkedCount() const
{
    return static_cast<int>(std::count_if(m_pointers.begin(), m_pointers.end(), [](const FileEntry* e) { return e->marked; }));
}

void FileList::Renumber(size_t fromView)
{
    for (size_t i = fromView; i < m_shown.size(); ++i)
        m_shown[i]->viewIndex = static_cast<int>(i);
}

void FileList::RenumberArray(size_t fromIndex)
{
    for (size_t i = fromIndex; i < m_pointers.size(); ++i)
        m_pointers[i]->arrayIndex = static_cast<int>(i);
}

InsertResult FileList::Insert(const FindRecord& record, uint32_t viewtype, uint32_t mode, bool natural)
{
    auto owned = std::make_unique<FileEntry>();
    FileEntry* entry = owned.get();
    FillEntry(*entry, record);
    // Taken before the push, when the size is the index the new entry will get.
    entry->arrayIndex = static_cast<int>(m_entries.size());
    Measure(*entry, record.name);
    // Grows by a fixed 32 places. Moving the vector's storage leaves the entries where they are,
    // so pointers to them stay valid.
    if (m_entries.size() == m_entries.capacity()) {
        m_entries.reserve(m_entries.size() + kEntryGrowth);
        m_pointers.reserve(m_entries.size() + kEntryGrowth);
    }
    m_entries.push_back(std::move(owned));
    m_pointers.push_back(entry);
    // Tells Place that the entry is not in the shown order yet.
    entry->viewIndex = -1;
    Place(*entry, viewtype, mode, natural);
    return {entry, entry->viewIndex};
}

void FileList::Place(FileEntry& entry, uint32_t viewtype, uint32_t mode, bool natural)
{
    const bool show = EntryShown(entry.attributes, viewtype);
    size_t from = m_shown.size();
    // The stored index is trusted only if that slot really holds this entry; otherwise there is
    // nothing to take out.
    if (entry.viewIndex >= 0 && static_cast<size_t>(entry.viewIndex) < m_shown.size() &&
        m_shown[static_cast<size_t>(entry.viewIndex)] == &entry) {
        // Without a sort key the place is the array's: it does not move.
        if (show && SortKey(mode) == SORT_NONE)
            return;
        from = static_cast<size_t>(entry.viewIndex);
        // Taken out before the search, so that the entry is not compared with itself and a changed
        // name or size does not disturb the order being searched.
        m_shown.erase(m_shown.begin() + static_cast<std::ptrdiff_t>(from));
    }
    entry.viewIndex = -1;
    size_t at = m_shown.size();
    if (show) {
        if (SortKey(mode) == SORT_NONE) {
            // A newly inserted entry has the highest array index and so lands at the end.
            at = static_cast<size_t>(std::lower_bound(m_shown.begin(), m_shown.end(), &entry,
                                                      [](const FileEntry* a, const FileEntry* b) {
                                                          return a->arrayIndex < b->arrayIndex;
                                                      }) - m_shown.begin());
        } else {
            if (!m_order || m_order->Natural() != natural)
                m_order = std::make_unique<NameOrder>(natural);
            m_order->Prepare(m_pointers);
            at = SortedInsertPosition(m_shown, entry, mode, *m_order);
        }
        m_shown.insert(m_shown.begin() + static_cast<std::ptrdiff_t>(at), &entry);
    }
    // Only positions from the lower of the two places on have shifted: a move from 7 to 3
    // renumbers from 3. An entry filtered out at 4 renumbers from 4, and one that was not shown
    // and stays so renumbers nothing.
    Renumber(std::min(from, at));
}

void FileList::Remove(FileEntry* entry)
{
    if (!entry)
        return;
    // The pointer is read here, so it must still be alive; one removed earlier must not be passed
    // again.
    if (entry->viewIndex >= 0 && static_cast<size_t>(entry->viewIndex) < m_shown.size() &&
        m_shown[static_cast<size_t>(entry->viewIndex)] == entry) {
        size_t at = static_cast<size_t>(entry->viewIndex);
        m_shown.erase(m_shown.begin() + static_cast<std::ptrdiff_t>(at));
        Renumber(at);
    }
    size_t index = static_cast<size_t>(entry->arrayIndex);
    if (index >= m_entries.size() || m_entries[index].get() != entry)
        return;
    // Must use the index while it still matches the array, before the erasures shift later entries
    // down.
    if (m_order)
        m_order->Forget(index);
    m_pointers.erase(m_pointers.begin() + static_cast<std::ptrdiff_t>(index));
    // This destroys the entry, so the caller's pointer is dead afterwards.
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    RenumberArray(index);
}

void FileList::Update(FileEntry& entry, const FindRecord& record)
{
    // These four belong to the list rather than the record, so they are saved across FillEntry and
    // put back.
    bool marked = entry.marked, cut = entry.cutMark;
    int view = entry.viewIndex, index = entry.arrayIndex;
    FillEntry(entry, record);
    entry.marked = marked;
    entry.cutMark = cut;
    entry.viewIndex = view;
    entry.arrayIndex = index;
    // Without this, FileIdlePass::Step would skip the entry and keep its old icon and type name.
    entry.attributes &= ~ATTR_CHECKED;
    Measure(entry, record.name);
    // The name may have changed, so what the order holds for this index is out of date. The shown
    // order itself is not touched; Place does that.
    if (m_order)
        m_order->Invalidate(static_cast<size_t>(index));
}

int FileList::WidestExtension() const
{
    // Filtered-out entries count too, so the width does not depend on the filter; it is 0 when no
    // entry has an extension.
    int widest = 0;
    for (const FileEntry* entry : m_pointers)
        if (entry->HasExtension())
            widest = std::max(widest, entry->extensionWidth);
    return widest;
}

int FileList::WidestSizeText() const
{
    int widest = 0;
    for (const FileEntry* entry : m_pointers)
        widest = std::max(widest, entry->sizeTextWidth);
    return widest;
}

} // namespace zrx
