/*
 * Turns font settings into GDI fonts for the panes and dialogs. A choice is read from a settings
 * section, replaced by the language default if absent, and laid over a base LOGFONTW that supplies
 * the remaining attributes. PaneFonts holds the finished fonts and swaps one only when its
 * replacement exists. The base must be set before fonts are made, and windows need the new handle
 * after a swap.
 */
#include "zrx/options/Fonts.h"

#include <algorithm>
#include <cwchar>

#include "common/Format.h"
#include "zrx/core/IniFile.h"

namespace zrx {

std::optional<FontChoice> ReadFontChoice(const wchar_t* section, const std::wstring& file)
{
    wchar_t face[kFontFaceMax + 1] = {};
    wchar_t height[32] = {};
    ::GetPrivateProfileStringW(section, L"fontfacename", L"", face, kFontFaceMax + 1, file.c_str());
    ::GetPrivateProfileStringW(section, L"fontheight", L"", height, 32, file.c_str());
    // Heights are usually negative (character height); read the sign ourselves.
    int value = static_cast<int>(std::wcstol(height, nullptr, 10));
    // wcstol gives 0 for a missing height or one that is not a number, so a half-filled section
    // counts as no choice at all.
    if (!face[0] || value == 0)
        return std::nullopt;
    return FontChoice{face, value};
}

bool WriteFontChoice(const wchar_t* section, const std::wstring& file, const FontChoice& choice)
{
    IniFileHold hold(file);
    bool ok = IniWriteString(file, section, L"fontfacename", choice.face);
    ok &= IniWriteString(file, section, L"fontheight", Format(L"%d", choice.height));
    return ok;
}

std::optional<FontChoice> ResolvePaneFont(const std::optional<FontChoice>& configured,
                                          const FontChoice& languageDefault, int normalHeight)
{
    if (configured)
        return configured;
    if (languageDefault.face.empty())
        return std::nullopt;
    FontChoice choice = languageDefault;
    if (choice.face.size() > kFontFaceMax)
        choice.face.resize(kFontFaceMax);
    // Height 0 would make Windows pick a default size of its own, so the normal font's height
    // stands in.
    if (choice.height == 0)
        choice.height = normalHeight;
    return choice;
}

UniqueFont CreateFontLike(const LOGFONTW& base, const std::optional<FontChoice>& choice, LONG weight)
{
    LOGFONTW font = base;
    if (choice) {
        font.lfHeight = choice->height;
        // LF_FACESIZE is 32 with the terminator, so at most 31 characters are copied. The null
        // written at n also ends the name before any leftover characters of the base's face.
        size_t n = std::min(choice->face.size(), static_cast<size_t>(LF_FACESIZE - 1));
        std::wmemcpy(font.lfFaceName, choice->face.c_str(), n);
        font.lfFaceName[n] = 0;
    }
    if (weight)
        font.lfWeight = weight;
    return UniqueFont(::CreateFontIndirectW(&font));
}

UniqueFont LoadPaneFont(const wchar_t* section, const std::wstring& file, const LOGFONTW& base,
                        const FontChoice& languageDefault)
{
    return CreateFontLike(base, ResolvePaneFont(ReadFontChoice(section, file), languageDefault, base.lfHeight));
}

namespace {

bool Replace(UniqueFont& held, UniqueFont made)
{
    if (!made)
        return false;
    held = std::move(made);
    return true;
}

} // namespace

bool PaneFonts::SetFolderFont(const std::optional<FontChoice>& choice)
{
    if (!Replace(m_folder, CreateFontLike(m_base, choice)))
        return false;
    // Recorded only after the font was made, so the stored choice keeps describing the font in use
    // when creation fails.
    m_folderChoice = choice;
    return true;
}

bool PaneFonts::SetFileFont(const std::optional<FontChoice>& choice)
{
    if (!Replace(m_file, CreateFontLike(m_base, choice)))
        return false;
    m_fileChoice = choice;
    return true;
}

bool PaneFonts::CreateDialogFonts(const std::optional<FontChoice>& choice)
{
    UniqueFont normal = CreateFontLike(m_base, choice);
    // Without a choice, the base's own face and height become one, since the enlarged font needs a
    // height to scale.
    std::optional<FontChoice> large = choice ? choice : FontChoice{m_base.lfFaceName, m_base.lfHeight};
    // A height of -12 becomes -1500 / 100 = -15.
    large->height = LargeDialogHeight(large->height);
    UniqueFont big = CreateFontLike(m_base, large);
    UniqueFont bold = CreateFontLike(m_base, choice, 600);
    // All three fonts must exist before any is stored, so the trio never mixes old and new
    // choices.
    if (!normal || !big || !bold)
        return false;
    m_dialog = std::move(normal);
    m_dialogLarge = std::move(big);
    m_dialogBold = std::move(bold);
    m_dialogChoice = choice;
    return true;
}

void PaneFonts::Release()
{
    // Only the fonts are dropped; the base and the recorded choices stay, and the font getters
    // return null until fonts are set again.
    m_folder.reset();
    m_file.reset();
    m_dialog.reset();
    m_dialogLarge.reset();
    m_dialogBold.reset();
}

PaneFonts& AppFonts()
{
    static PaneFonts table;
    return table;
}

void LoadFonts(const std::wstring& globalIni, const LOGFONTW& base, const FontChoice& languageDefault)
{
    PaneFonts& fonts = AppFonts();
    // Comes first because the calls below copy their attributes from this base.
    fonts.SetBase(base);
    // Each section is resolved separately, so a missing one falls back without affecting the
    // others.
    fonts.SetFolderFont(ResolvePaneFont(ReadFontChoice(L"FOLDER", globalIni), languageDefault, base.lfHeight));
    fonts.SetFileFont(ResolvePaneFont(ReadFontChoice(L"FILE", globalIni), languageDefault, base.lfHeight));
    fonts.CreateDialogFonts(ResolvePaneFont(ReadFontChoice(L"DIALOG", globalIni), languageDefault, base.lfHeight));
}

} // namespace zrx
