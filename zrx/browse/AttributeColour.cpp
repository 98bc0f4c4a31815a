/*
 * Mixes a text colour from the colours of the system, read-only and hidden attributes that are
 * set; the shorter overload takes those colours from the program's table.
 */
#include "zrx/browse/AttributeColour.h"

#include <algorithm>

#include "zrx/options/ColorTable.h"

namespace zrx {

COLORREF AttributeTextColour(DWORD attributes, COLORREF ordinary, const AttributeColours& colours)
{
    const bool system = attributes & FILE_ATTRIBUTE_SYSTEM;
    const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
    const bool hidden = attributes & FILE_ATTRIBUTE_HIDDEN;
    // The ordinary colour is used alone, not added to the others.
    if (!system && !readOnly && !hidden)
        return ordinary;
    int channel[3] = {};
    for (int i = 0; i < 3; ++i) {
        int shift = 8 * i;
        int sum = (system ? (colours.system >> shift) & 0xFF : 0) + (readOnly ? (colours.readOnly >> shift) & 0xFF : 0) +
                  (hidden ? (colours.hidden >> shift) & 0xFF : 0);
        // Red parts of 0x80 and 0xA0 add up to 288 and become 255. The limit comes before the
        // inversion, which could otherwise go below zero.
        channel[i] = std::min(sum, 255);
        if (system && readOnly && hidden && colours.invertTriple)
            channel[i] = 255 - channel[i];
    }
    return RGB(channel[0], channel[1], channel[2]);
}

COLORREF AttributeTextColour(DWORD attributes, COLORREF ordinary)
{
    ColorTable& table = AppColors();
    return AttributeTextColour(attributes, ordinary,
                               {table.Color(kColorSystem), table.Color(kColorReadOnly), table.Color(kColorHidden),
                                table.Record().invertTripleAtb != 0});
}

} // namespace zrx
