#pragma once
// The colour record: the unit that is loaded from a colour source, edited and saved. Loading
// and saving go through the profile routines, section "COLOR".
#include <array>
#include <cstdint>
#include <string>

namespace zrx {

constexpr int kColorCount = 17;

// Roles of the table's entries.
enum ColorIndex : int {
    kColorTreeBack = 0,
    kColorTreeFocusBack = 1,
    kColorTreeLine = 2,
    kColorListBack = 4,
    kColorCursor = 5,
    kColorMark = 6,
    kColorLockedBack = 7,
    kColorText = 8,
    kColorSystem = 9,
    kColorReadOnly = 10,
    kColorHidden = 11,
    kColorUnderline = 13,
    kColorDialogBack = 14,
    kColorSelectBack = 15,
    kColorSizeBar = 16,
};

struct ColorRecord {
    std::array<uint32_t, kColorCount> colors{};  // 0xBBGGRR
    int32_t clipboardMarkFolder = 75;
    int32_t clipboardMarkFile = 75;
    int32_t invertTripleAtb = 1;

    bool operator==(const ColorRecord&) const = default;
};

// The colours of a settings file without a COLOR section; a colour set that leaves a key out
// keeps these too, so a half-written set never paints the window black.
ColorRecord DefaultColorRecord();

// "color%02d".
std::wstring ColorKey(int index);

// Fills `record` in place from section COLOR of `file`: color00 .. color16 (a missing or
// empty key leaves that colour as it was; later keys are not table entries and are ignored),
// then inverttripleatb, clipboardmarkfolder, clipboardmarkfile with the held values as defaults.
void LoadColourRecord(const std::wstring& file, ColorRecord& record);

// Writes the three integers ("%d") and the 17 colours ("RGB(%d,%d,%d)") into section COLOR.
bool WriteColorRecord(const std::wstring& file, const ColorRecord& record);

} // namespace zrx
