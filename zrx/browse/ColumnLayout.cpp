/*
 * Turns measured text widths into the pixel layout of a file list cell, and answers how far an
 * entry's name, highlight and underline reach within it. The layout functions are plain arithmetic
 * on a ColumnLayout and on widths already stored in the entry. TextMeasure supplies widths from a
 * memory device context holding the list's font, summing cached character advances where it can
 * and asking GDI otherwise.
 */
#include "zrx/browse/ColumnLayout.h"

#include <algorithm>

namespace zrx {

ColumnLayout ComputeColumnLayout(const ColumnInput& in)
{
    ColumnLayout layout;
    layout.gap = in.gap;
    layout.columns = in.columns;
    // The scaler covers icon, one pixel, half a gap and name together. With scaler 200, gap 10 and
    // an icon 16 wide, the name gets 200 - 5 - 16 - 1 = 178.
    layout.nameWidth = in.scaler - in.gap / 2 - layout.iconWidth - 1;
    if (in.columns & COLUMN_EXTENSION)
        layout.extensionWidth = std::min(in.widestExtension, in.extensionCap);
    if (in.columns & COLUMN_SIZE)
        layout.sizeWidth = in.widestSizeText;
    if (in.columns & COLUMN_DATE)
        layout.dateWidth = in.dateText;
    if (in.columns & COLUMN_TIME)
        layout.timeWidth = in.timeText;
    if (in.columns & COLUMN_ATTRIBUTES)
        layout.attributeWidth = in.attributeText;
    // Adds back what the name width was reduced by, so this starts at the scaler again. Continuing
    // that example, an extension of 30 and a size of 60 give 200 + 30 + 70, and the closing gap
    // makes 310. The extension is the one column that brings no gap of its own.
    int width = layout.iconWidth + 1 + in.gap / 2 + layout.nameWidth;
    if (in.columns & COLUMN_EXTENSION)
        width += layout.extensionWidth;
    if (in.columns & COLUMN_SIZE)
        width += layout.sizeWidth + in.gap;
    if (in.columns & COLUMN_DATE)
        width += layout.dateWidth + in.gap;
    if (in.columns & COLUMN_TIME)
        width += layout.timeWidth + in.gap;
    if (in.columns & COLUMN_ATTRIBUTES)
        width += layout.attributeWidth + in.gap;
    layout.itemWidth = width + in.gap;
    return layout;
}

// A folder's name may run on across the extension and size columns until its own size text begins:
// 178 + 30 + 60 with a text of 40 leaves 228.
int FolderSpan(const ColumnLayout& layout, const FileEntry& folder)
{
    return layout.nameWidth + layout.extensionWidth + layout.sizeWidth - folder.sizeTextWidth;
}

int NameAreaWidth(const ColumnLayout& layout)
{
    return layout.iconWidth + layout.gap / 2 + layout.nameWidth + layout.extensionWidth;
}

int HighlightWidth(const ColumnLayout& layout, const FileEntry& entry)
{
    if (entry.IsFolder())
        return std::min(entry.nameWidth, FolderSpan(layout, entry));
    // A file's extension starts where the name column ends, so the full column counts even for a
    // short name.
    return layout.nameWidth + entry.extensionWidth;
}

bool NameIsCut(const ColumnLayout& layout, const FileEntry& entry, int cellLeft, int clientRight)
{
    int x0 = TextStart(layout, cellLeft);
    if (entry.IsFolder())
        return entry.nameWidth > FolderSpan(layout, entry) || x0 + entry.nameWidth > clientRight;
    if (entry.nameWidth > layout.nameWidth)
        return true;
    if (entry.HasExtension() && entry.extensionWidth > layout.extensionWidth)
        return true;
    // An extension can leave the window although the name fits: from x0 = 22, a column of 178 and
    // an extension of 30 end at 230, whatever the name's own width. Ending exactly at clientRight
    // does not count as cut.
    int end = entry.HasExtension() ? x0 + layout.nameWidth + entry.extensionWidth : x0 + entry.nameWidth;
    return end > clientRight;
}

int UnderlineWidth(const ColumnLayout& layout, const FileEntry& entry)
{
    if (entry.IsFolder())
        return std::min(entry.nameWidth, FolderSpan(layout, entry));
    if ((layout.columns & COLUMN_EXTENSION) && entry.HasExtension())
        return layout.nameWidth + std::min(entry.extensionWidth, layout.extensionWidth);
    return std::min(entry.nameWidth, layout.nameWidth);
}

TextMeasure::TextMeasure(HFONT font) : m_dc(::CreateCompatibleDC(nullptr))
{
    if (!m_dc)
        return;
    // The font remains the caller's and must outlive this object, which keeps it selected until
    // the destructor puts the old one back.
    if (font)
        m_oldFont = ::SelectObject(m_dc.get(), font);
    // The comma sits at index 10, where SizeTextWidth looks it up.
    const wchar_t digits[] = L"0123456789,";
    for (int i = 0; i < 11; ++i) {
        SIZE size{};
        ::GetTextExtentPoint32W(m_dc.get(), &digits[i], 1, &size);
        m_digits[i] = size.cx;
    }
    TEXTMETRICW metrics{};
    if (::GetTextMetricsW(m_dc.get(), &metrics)) {
        m_ascent = metrics.tmAscent;
        m_overhang = metrics.tmOverhang;
    }
    m_advances.resize(kLastSummed - kFirstSummed + 1);
    // An empty table is the sign for SumAdvances to refuse, which sends callers to GDI.
    if (!::GetCharWidth32W(m_dc.get(), kFirstSummed, kLastSummed, m_advances.data()))
        m_advances.clear();
}

// Writes `width` only on success; one character outside the table's range refuses the whole text.
// An empty text would yield the bare overhang, so callers rule it out first.
bool TextMeasure::SumAdvances(std::wstring_view text, int& width) const
{
    if (m_advances.empty())
        return false;
    int sum = m_overhang;
    for (wchar_t c : text) {
        if (c < kFirstSummed || c > kLastSummed)
            return false;
        sum += m_advances[c - kFirstSummed];
    }
    width = sum;
    return true;
}

TextMeasure::~TextMeasure()
{
    // The old font goes back while the device context still exists, since members are destroyed
    // after this body.
    if (m_dc && m_oldFont)
        ::SelectObject(m_dc.get(), m_oldFont);
}

int TextMeasure::Width(std::wstring_view text)
{
    if (!m_dc || text.empty())
        return 0;
    if (int width = 0; SumAdvances(text, width))
        return width;
    SIZE size{};
    ::GetTextExtentPoint32W(m_dc.get(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void TextMeasure::SplitWidths(std::wstring_view text, size_t split, int& before, int& after)
{
    before = after = 0;
    if (!m_dc || text.empty())
        return;
    if (split == 0 || split >= text.size()) {
        (split == 0 ? after : before) = Width(text);
        return;
    }
    // The two parts add up to the whole: with an overhang of 1 and advances of 20 and 10, before
    // is 21 - 1 = 20 and after is 11, together the 31 that Width gives.
    if (SumAdvances(text.substr(0, split), before) && SumAdvances(text.substr(split), after)) {
        before -= m_overhang;  // a whole text overhangs once, at its end
        return;
    }
    if (m_partial.size() < text.size())
        m_partial.resize(text.size());
    SIZE size{};
    int fit = 0;
    if (!::GetTextExtentExPointW(m_dc.get(), text.data(), static_cast<int>(text.size()), 0, &fit, m_partial.data(),
                                 &size)) {
        before = Width(text.substr(0, split));
        after = Width(text.substr(split));
        return;
    }
    before = m_partial[split - 1];
    after = size.cx - before;
}

// Adds up single character widths: with digits of 7 and a comma of 3, "1,234" gives 31. Any other
// character discards the sum and measures the whole text instead.
int TextMeasure::SizeTextWidth(std::wstring_view text)
{
    int width = 0;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9')
            width += m_digits[c - L'0'];
        else if (c == L',')
            width += m_digits[10];
        else
            return Width(text);  // a folder label
    }
    return width;
}

} // namespace zrx
