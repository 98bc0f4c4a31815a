#pragma once
// Where the columns of a file list item lie (every item shows all its columns inside its own
// cell), whether a name is cut, and the text widths the layout is made of, measured on one
// device context with the list font.
#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/WinHandles.h"
#include "zrx/browse/FileEntry.h"

namespace zrx {

// `viewitem` bits.
enum : uint32_t {
    COLUMN_EXTENSION = 0x1,
    COLUMN_SIZE = 0x2,
    COLUMN_DATE = 0x4,
    COLUMN_TIME = 0x8,
    COLUMN_ATTRIBUTES = 0x10,
};

constexpr int kListIconWidth = 16;

struct ColumnLayout {
    int itemWidth = 0;
    int iconWidth = kListIconWidth;
    int nameWidth = 0;
    int extensionWidth = 0;
    int sizeWidth = 0;
    int dateWidth = 0;
    int timeWidth = 0;
    int attributeWidth = 0;
    int gap = 0;
    uint32_t columns = 0;  // viewitem
    bool operator==(const ColumnLayout&) const = default;
};

struct ColumnInput {
    int scaler = 200;
    int gap = 8;                 // the horizontal dialog base unit
    uint32_t columns = 15;       // viewitem
    int widestExtension = 0;     // the largest cached extension width among entries with one
    int extensionCap = 0;        // the width of "." and `maxextlength` letters "W"
    int widestSizeText = 0;      // among all entries, folders' label included
    int dateText = 0;            // "8888/88/88"
    int timeText = 0;            // "88:88"
    int attributeText = 0;       // "SHRA__"
};

ColumnLayout ComputeColumnLayout(const ColumnInput& in);

// The text start of an item whose cell begins at `left`.
inline int TextStart(const ColumnLayout& layout, int left) { return left + 1 + layout.gap / 2 + layout.iconWidth; }
// The width a folder's name may use: its own column, the extension and the size column up to its
// own label.
int FolderSpan(const ColumnLayout& layout, const FileEntry& folder);
// The width of the name area (presses there may start a drag).
int NameAreaWidth(const ColumnLayout& layout);
// The highlight width from the text start.
int HighlightWidth(const ColumnLayout& layout, const FileEntry& entry);

// Whether the entry's name does not show whole: wider than its column, an extension wider than
// its column (so every extension while that column is hidden), or its end past `clientRight`.
bool NameIsCut(const ColumnLayout& layout, const FileEntry& entry, int cellLeft, int clientRight);

// The hot underline's right end from the text start.
int UnderlineWidth(const ColumnLayout& layout, const FileEntry& entry);

// Text widths on one memory device context with the list font: one call per text, no window
// messages. Digits and the comma of size texts come from a table of character widths.
class TextMeasure {
public:
    explicit TextMeasure(HFONT font);
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;
    ~TextMeasure();
    bool Ready() const { return static_cast<bool>(m_dc); }
    int Width(std::wstring_view text);
    // The widths of the text before `split` and of the rest, in one measurement.
    void SplitWidths(std::wstring_view text, size_t split, int& before, int& after);
    int SizeTextWidth(std::wstring_view text);
    int Ascent() const { return m_ascent; }

private:
    // Latin text adds up from the advances of its characters, as the system measures it; other
    // scripts may be shaped or drawn from a linked font, so they are measured whole.
    static constexpr wchar_t kFirstSummed = 0x20, kLastSummed = 0x24F;
    bool SumAdvances(std::wstring_view text, int& width) const;

    UniqueMemoryDC m_dc;
    std::vector<int> m_advances;  // kFirstSummed..kLastSummed; empty when the font did not answer
    int m_overhang = 0;
    HGDIOBJ m_oldFont = nullptr;
    int m_digits[11] = {};  // '0'..'9', ','
    int m_ascent = 0;
    std::vector<int> m_partial;
};


} // namespace zrx
