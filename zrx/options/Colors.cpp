/*
 * Supplies the built-in colour record and moves records to and from the COLOR section of a
 * settings file. Reading is an overlay: values missing from the file stay as the record had them,
 * so the caller must pass in a filled record. Writing puts out each value, including those equal
 * to the defaults.
 */
#include "zrx/options/Colors.h"

#include <windows.h>

#include "common/ColorText.h"
#include "common/Format.h"
#include "zrx/core/IniFile.h"

namespace zrx {

namespace {

constexpr wchar_t kSection[] = L"COLOR";

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return MakeColor(r, g, b); }

} // namespace

ColorRecord DefaultColorRecord()
{
    ColorRecord record;
    // The position in this list is the colour's index and also its number in the file, so entries
    // 3 and 12 must keep their places although ColorIndex has no name for them.
    record.colors = {
        Rgb(255, 255, 255),  // 0 folder tree background
        Rgb(204, 228, 247),  // 1 focused tree item
        Rgb(160, 160, 160),  // 2 tree lines
        Rgb(128, 128, 128),  // 3
        Rgb(255, 255, 255),  // 4 file list background
        Rgb(0, 120, 215),    // 5 cursor item
        Rgb(230, 100, 0),    // 6 mark frame
        Rgb(236, 236, 236),  // 7 locked folder background
        Rgb(0, 0, 0),        // 8 text
        Rgb(0, 128, 0),      // 9 system
        Rgb(0, 0, 192),      // 10 read-only
        Rgb(128, 128, 128),  // 11 hidden
        Rgb(128, 128, 128),  // 12
        Rgb(0, 102, 204),    // 13 underline, drive bar
        Rgb(240, 240, 240),  // 14 dialog background
        Rgb(0, 120, 215),    // 15 selection background
        Rgb(90, 160, 90),    // 16 size viewer bars
    };
    return record;
}

std::wstring ColorKey(int index)
{
    // The index is padded to two digits: 5 gives "color05" and 16 gives "color16".
    return Format(L"color%02d", index);
}

void LoadColourRecord(const std::wstring& file, ColorRecord& record)
{
    for (int i = 0; i < kColorCount; ++i) {
        // Holds 31 characters and the terminator; the longest regular text, "RGB(255,255,255)",
        // needs 16.
        wchar_t text[32] = {};
        ::GetPrivateProfileStringW(kSection, ColorKey(i).c_str(), L"", text, 32, file.c_str());
        if (text[0])
            record.colors[i] = ParseColorText(std::wstring_view(text));
    }
    const wchar_t* f = file.c_str();
    record.invertTripleAtb = static_cast<int32_t>(::GetPrivateProfileIntW(kSection, L"inverttripleatb", record.invertTripleAtb, f));
    record.clipboardMarkFolder = static_cast<int32_t>(::GetPrivateProfileIntW(kSection, L"clipboardmarkfolder", record.clipboardMarkFolder, f));
    record.clipboardMarkFile = static_cast<int32_t>(::GetPrivateProfileIntW(kSection, L"clipboardmarkfile", record.clipboardMarkFile, f));
}

bool WriteColorRecord(const std::wstring& file, const ColorRecord& record)
{
    IniFileHold hold(file);
    // The results are joined with &=, which does not short-circuit, so one failed write does not
    // stop the later ones but still makes the result false.
    bool ok = IniWriteInt(file, kSection, L"inverttripleatb", record.invertTripleAtb);
    ok &= IniWriteInt(file, kSection, L"clipboardmarkfolder", record.clipboardMarkFolder);
    ok &= IniWriteInt(file, kSection, L"clipboardmarkfile", record.clipboardMarkFile);
    for (int i = 0; i < kColorCount; ++i)
        ok &= IniWriteString(file, kSection, ColorKey(i).c_str(), FormatColorTextW(record.colors[i]));
    return ok;
}

} // namespace zrx
