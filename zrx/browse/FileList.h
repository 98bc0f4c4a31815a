#pragma once
// The file list's model: the entries of the folder on view in the file system's order, the shown
// entries in display order, the marks and the changes that change monitoring applies.
// Window-free; the pane (FilePane) shows it through an owner-data list view, so a re-sort only
// reorders pointers and repaints.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "zrx/browse/ColumnLayout.h"
#include "zrx/browse/FileEntry.h"
#include "zrx/browse/FileSort.h"
#include "zrx/browse/FolderScan.h"

namespace zrx {

constexpr size_t kEntryGrowth = 32;

// The next multiple of 32 above `count`.
constexpr size_t EntryCapacityFor(size_t count) { return (count / kEntryGrowth + 1) * kEntryGrowth; }

enum class MarkMode { Unmark = 0, Mark = 1, Toggle = -1 };

struct InsertResult {
    FileEntry* entry = nullptr;
    int viewIndex = -1;  // -1 when filtered out
};

class FileList {
public:
    // Gives the list its measurer (null: widths stay 0, as in tests without a font) and gap.
    void SetMeasure(TextMeasure* measure, int gap)
    {
        m_measure = measure;
        m_gap = gap;
        m_extensionWidths.clear();
    }
    int Gap() const { return m_gap; }

    // Frees every entry (last first) and the shown order.
    void Clear();
    // Makes the entries from the scan; `keepGoing` is asked before each record and stops the
    // build (false) when it answers false. The capacity is reserved in one step.
    bool Build(const FolderScan& scan, const std::function<bool(size_t done)>& keepGoing = {});
    // The shown entries in array order, folders first when `foldersFirst`; view indices renumbered.
    // Answers false when `keepGoing` stopped it.
    bool Show(uint32_t viewtype, bool foldersFirst, const std::function<bool(size_t done)>& keepGoing = {});
    // Sorts the shown entries (stable) under the mode and renumbers them.
    void Sort(uint32_t mode, bool natural);

    size_t Count() const { return m_entries.size(); }
    size_t ShownCount() const { return m_shown.size(); }
    FileEntry* At(size_t arrayIndex) const { return arrayIndex < m_entries.size() ? m_entries[arrayIndex].get() : nullptr; }
    FileEntry* Shown(int viewIndex) const;
    const std::vector<FileEntry*>& ShownEntries() const { return m_shown; }
    const std::vector<FileEntry*>& Entries() const { return m_pointers; }

    // Array index of the entry with exactly this full name, or -1.
    int Find(const std::wstring& fullName) const;

    // Applies the mode to every shown entry whose view index lies between the two (either order,
    // -1 for the last); answers the range touched (first, last) or none when empty.
    std::optional<std::pair<int, int>> MarkRange(int first, int last, MarkMode mode);
    // Unmarks all when any entry is marked, else marks all (shown or not).
    void MarkAllToggle();
    // Inverts the mark of every entry.
    void MarkInvert();
    // Unmarks all; answers how many were marked.
    int ClearMarks();
    int MarkedCount() const;

    // Change monitoring: the entry from a raw record at its sorted position.
    InsertResult Insert(const FindRecord& record, uint32_t viewtype, uint32_t mode, bool natural);
    // Removes the entry (array and shown order renumbered).
    void Remove(FileEntry* entry);
    // Refreshes an entry from a raw record (of the same name, or its new name): attributes, size,
    // time, widths; the icon pass visits it again. Its place in the order is kept (see Place).
    void Update(FileEntry& entry, const FindRecord& record);
    // Puts an entry where it belongs now: shown or filtered out, at its sorted place (keeping its
    // place without a sort key). Marks stay.
    void Place(FileEntry& entry, uint32_t viewtype, uint32_t mode, bool natural);

    // The name's width, measured when first needed (painting, tips): the layout does not depend
    // on it, so a listing of 100,000 entries measures only what is shown.
    int NameWidth(FileEntry& entry);

    // The widest cached extension and size texts, for the column layout.
    int WidestExtension() const;
    int WidestSizeText() const;

private:
    void Measure(FileEntry& entry, std::wstring_view fullName);
    void Renumber(size_t fromView);
    void RenumberArray(size_t fromIndex);

    std::vector<std::unique_ptr<FileEntry>> m_entries;
    std::vector<FileEntry*> m_pointers;  // the same, for sorting helpers
    std::vector<FileEntry*> m_shown;
    TextMeasure* m_measure = nullptr;
    std::unordered_map<std::wstring, int> m_extensionWidths;  // few distinct ones in a folder
    int m_gap = 8;
    std::unique_ptr<NameOrder> m_order;
};

} // namespace zrx
