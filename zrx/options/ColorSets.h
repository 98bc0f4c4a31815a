#pragma once
// Colour sets: "ColorSet\<name>.ini" beside the program, chosen by [COLOR] "colorset" of the
// global settings file. An empty name means the global settings file holds the colours.
#include <string>
#include <vector>

#include "zrx/options/Colors.h"

namespace zrx {

constexpr size_t kColorSetNameMax = 32;

// [COLOR] "colorset" of the global settings file (at most 32 characters).
std::wstring ReadColorSetName(const std::wstring& globalIni);

// The file the colours come from: the set's file when the name is not empty and the file
// exists; otherwise the global settings file (a set whose file went missing falls back there).
std::wstring ColorSourceFile(const std::wstring& globalIni, const std::wstring& colorSetFolder,
                             const std::wstring& name);

// The names (without ".ini") of "<folder>*.ini", in the order the search returns them. Names
// too long to be stored in "colorset" are left out.
std::vector<std::wstring> ListColorSets(const std::wstring& colorSetFolder);

// The set a drop-down choice stands for: entry 0 is the "UserDefine" entry, i.e. no set (its
// display text is never a set name); entry i is set i - 1 of `names`.
std::wstring ColorSetNameForChoice(int choice, const std::vector<std::wstring>& names);

// The working record for a drop-down choice: read from the global settings file (entry 0) or
// from the set's file, over what `record` holds.
void LoadColorSetChoice(int choice, const std::vector<std::wstring>& names, const std::wstring& globalIni,
                        const std::wstring& colorSetFolder, ColorRecord& record);

// Takes the record as the program's current colours (every entry set again, cached objects
// dropped) and computes the derived colours. The dialog kit's selection colour follows entry 15.
void ApplyColourRecord(const ColorRecord& record);

// Startup: reads "colorset", loads the built-in defaults overlaid by the colour source into
// the program's colour table and computes the derived colours. Returns the set name.
std::wstring LoadColors(const std::wstring& globalIni, const std::wstring& colorSetFolder);

// OK on the colour page: writes the record into the global settings file, takes it as the
// current one (changed entries drop their cached objects), recomputes the derived colours and
// writes `colorSetName` as "colorset"; the dialog kit's selection colour follows entry 15.
// Returns the mask of entries whose colour changed; the caller hands colours 0, 2, 4/7 and 8
// to the panes and repaints them.
uint32_t SaveAndApplyColours(const std::wstring& globalIni, const ColorRecord& record,
                            const std::wstring& colorSetName);

} // namespace zrx
