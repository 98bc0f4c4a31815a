#pragma once
// The colour table that all painting of the main program uses, with the two cut-mark colours
// derived from it. Each entry keeps its brush and pen, made on first use and deleted together
// whenever the entry is set again. UI thread only.
#include <windows.h>

#include <array>
#include <cstdint>

#include "common/WinHandles.h"
#include "zrx/options/Colors.h"

namespace zrx {

class ColorEntry {
public:
    void Set(uint32_t color);
    uint32_t Color() const { return m_color; }
    uint16_t Red() const { return m_red; }
    uint16_t Green() const { return m_green; }
    uint16_t Blue() const { return m_blue; }
    HBRUSH Brush();
    HPEN Pen();
    // Drops the cached brush and pen (both at once).
    void Release();
    bool HasCachedObjects() const { return m_brush || m_pen; }

private:
    uint32_t m_color = 0;
    uint16_t m_red = 0, m_green = 0, m_blue = 0;
    UniqueBrush m_brush;
    UniquePen m_pen;
};

class ColorTable {
public:
    ColorTable();

    // Takes every entry and the three integers of the record, recomputes the derived colours.
    void Apply(const ColorRecord& record);
    // Sets again only the entries whose colour differs (dropping their cached objects); returns
    // a bit mask of those entries. Recomputes the derived colours.
    uint32_t ApplyChanged(const ColorRecord& record);

    const ColorRecord& Record() const { return m_record; }
    uint32_t Color(int index) const;
    HBRUSH Brush(int index);
    HPEN Pen(int index);
    ColorEntry& Entry(int index) { return m_entries[Clamp(index)]; }

    uint32_t FolderCutMarkColor() const { return m_folderCut.Color(); }
    uint32_t FileCutMarkColor() const { return m_fileCut.Color(); }
    HBRUSH FolderCutMarkBrush() { return m_folderCut.Brush(); }
    HBRUSH FileCutMarkBrush() { return m_fileCut.Brush(); }

    // Deletes every cached object; the colours stay.
    void ReleaseObjects();

private:
    static int Clamp(int index) { return index < 0 || index >= kColorCount ? 0 : index; }
    void Derive();

    ColorRecord m_record;
    std::array<ColorEntry, kColorCount> m_entries;
    ColorEntry m_folderCut;
    ColorEntry m_fileCut;
};

// The program's one table.
ColorTable& AppColors();

} // namespace zrx
