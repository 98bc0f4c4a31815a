/*
 * Keeps the current colours together with brushes and pens that are made on first request. Setting
 * an entry drops its objects, so callers should fetch handles again after a change instead of
 * storing them. The cut-mark colours depend on two backgrounds and two values of the record, so
 * both ways of applying a record end in Derive.
 */
#include "zrx/options/ColorTable.h"

#include "common/ColorText.h"

namespace zrx {

void ColorEntry::Set(uint32_t color)
{
    Release();
    m_color = color & 0xFFFFFF;
    m_red = static_cast<uint16_t>(ColorRed(m_color));
    m_green = static_cast<uint16_t>(ColorGreen(m_color));
    m_blue = static_cast<uint16_t>(ColorBlue(m_color));
}

HBRUSH ColorEntry::Brush()
{
    if (!m_brush)
        m_brush.reset(::CreateSolidBrush(m_color));
    return m_brush.get();
}

HPEN ColorEntry::Pen()
{
    if (!m_pen)
        m_pen.reset(::CreatePen(PS_SOLID, 1, m_color));
    return m_pen.get();
}

void ColorEntry::Release()
{
    m_brush.reset();
    m_pen.reset();
}

ColorTable::ColorTable()
{
    Apply(DefaultColorRecord());
}

void ColorTable::Apply(const ColorRecord& record)
{
    m_record = record;
    for (int i = 0; i < kColorCount; ++i)
        m_entries[i].Set(record.colors[i]);
    Derive();
}

uint32_t ColorTable::ApplyChanged(const ColorRecord& record)
{
    uint32_t changed = 0;
    for (int i = 0; i < kColorCount; ++i) {
        // Entries hold masked colours, so the record's side is masked too; otherwise a non-zero
        // top byte would count as a change every time.
        if (m_entries[i].Color() != (record.colors[i] & 0xFFFFFF)) {
            m_entries[i].Set(record.colors[i]);
            // Bit i stands for entry i: a change of entry 15 alone returns 0x8000.
            changed |= 1u << i;
        }
    }
    // Stored even when no colour differs, because Derive reads the clipboard mark values from it.
    m_record = record;
    Derive();
    return changed;
}

uint32_t ColorTable::Color(int index) const
{
    return m_entries[Clamp(index)].Color();
}

HBRUSH ColorTable::Brush(int index)
{
    return m_entries[Clamp(index)].Brush();
}

HPEN ColorTable::Pen(int index)
{
    return m_entries[Clamp(index)].Pen();
}

void ColorTable::ReleaseObjects()
{
    for (ColorEntry& entry : m_entries)
        entry.Release();
    m_folderCut.Release();
    m_fileCut.Release();
}

void ColorTable::Derive()
{
    m_folderCut.Set(ScaleColor(m_entries[kColorTreeBack].Color(), m_record.clipboardMarkFolder));
    m_fileCut.Set(ScaleColor(m_entries[kColorListBack].Color(), m_record.clipboardMarkFile));
}

ColorTable& AppColors()
{
    static ColorTable table;
    return table;
}

} // namespace zrx
