#pragma once
// The pane fonts (folder tree, file list) and the dialog font trio. Each font copies the
// attributes it does not set from the program's normal font. UI thread only.
#include <windows.h>

#include <optional>
#include <string>

#include "common/WinHandles.h"

namespace zrx {

constexpr size_t kFontFaceMax = 32;

struct FontChoice {
    std::wstring face;
    int height = 0;  // the font's logical height
    bool operator==(const FontChoice&) const = default;
};

// [section] "fontfacename" and "fontheight" of `file`; none when either is missing or the
// height is 0.
std::optional<FontChoice> ReadFontChoice(const wchar_t* section, const std::wstring& file);
// Writes them back ("%d" for the height).
bool WriteFontChoice(const wchar_t* section, const std::wstring& file, const FontChoice& choice);

// What a pane gets: its own choice, else the language's default font (when that names a face;
// a default without height takes the normal font's), else none: the normal font itself.
std::optional<FontChoice> ResolvePaneFont(const std::optional<FontChoice>& configured,
                                          const FontChoice& languageDefault, int normalHeight);

// A font like `base` with the choice's face and height (and `weight` unless it is 0).
UniqueFont CreateFontLike(const LOGFONTW& base, const std::optional<FontChoice>& choice, LONG weight = 0);

// [section] of `file` as a font like `base`, falling back to the language's default font and
// then to `base` itself.
UniqueFont LoadPaneFont(const wchar_t* section, const std::wstring& file, const LOGFONTW& base,
                        const FontChoice& languageDefault);

// The large dialog font's height: height × 125 ÷ 100.
inline int LargeDialogHeight(int height) { return height * 125 / 100; }

class PaneFonts {
public:
    // The normal font the others copy their attributes from (the icon-title font of startup).
    void SetBase(const LOGFONTW& base) { m_base = base; }
    const LOGFONTW& Base() const { return m_base; }

    // Each returns false and keeps the previous font when the new one cannot be created.
    bool SetFolderFont(const std::optional<FontChoice>& choice);
    bool SetFileFont(const std::optional<FontChoice>& choice);
    bool CreateDialogFonts(const std::optional<FontChoice>& choice);

    HFONT FolderFont() const { return m_folder.get(); }
    HFONT FileFont() const { return m_file.get(); }
    HFONT DialogFont() const { return m_dialog.get(); }
    HFONT LargeDialogFont() const { return m_dialogLarge.get(); }
    HFONT BoldDialogFont() const { return m_dialogBold.get(); }
    const std::optional<FontChoice>& FolderChoice() const { return m_folderChoice; }
    const std::optional<FontChoice>& FileChoice() const { return m_fileChoice; }
    const std::optional<FontChoice>& DialogChoice() const { return m_dialogChoice; }

    void Release();

private:
    LOGFONTW m_base{};
    UniqueFont m_folder, m_file, m_dialog, m_dialogLarge, m_dialogBold;
    std::optional<FontChoice> m_folderChoice, m_fileChoice, m_dialogChoice;
};

// The program's fonts.
PaneFonts& AppFonts();

// Startup, after the language file is loaded: the pane fonts from [FOLDER] and [FILE] of the
// global settings file, and the dialog trio from [DIALOG], each falling back to the language's
// default font (DefaultFontFace/DefaultFontHeight) and then to `base`.
void LoadFonts(const std::wstring& globalIni, const LOGFONTW& base, const FontChoice& languageDefault);

} // namespace zrx
