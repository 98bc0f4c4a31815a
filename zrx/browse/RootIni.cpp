/*
 * Turns a root definition file into a list of entries with name, shown name, icon index and
 * expanded path. ReadRootIni walks the numbered sections and hands each name and icon text to
 * callbacks, so it needs neither an image list nor a language table itself; ResolveRootIcon and
 * TranslateRootName do the work such callbacks need. Resolving an icon file appends to the given
 * image list, so reading the same file again can make that list grow.
 */
#include "zrx/browse/RootIni.h"

#include <commctrl.h>

#include "common/EnvironmentText.h"
#include "common/Format.h"
#include "common/Language.h"
#include "common/WinHandles.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/core/IniFile.h"

namespace zrx {
namespace {

constexpr size_t kRootPathMax = 1024;

// At most nine digits pass, so _wtoi cannot overflow an int: "25" is a number, while "1234567890"
// goes on to be tried as an icon name and then as a file.
bool IsNumber(const std::wstring& text)
{
    return !text.empty() && text.size() < 10 && text.find_first_not_of(L"0123456789") == std::wstring::npos;
}

bool EndsWithNoCase(const std::wstring& text, const wchar_t* suffix)
{
    size_t n = wcslen(suffix);
    // The size test comes first, else the pointer would start before a text shorter than the
    // suffix.
    return text.size() >= n && _wcsicmp(text.c_str() + text.size() - n, suffix) == 0;
}

} // namespace

int IconNamePicture(const std::wstring& name)
{
    static const struct { const wchar_t* name; int picture; } names[] = {
        {L"OneDrive", kImgCloud},    {L"Desktop", kImgDesktop}, {L"MyDocument", kImgDocuments},
        {L"MyPicture", kImgPictures}, {L"MyMusic", kImgMusic},   {L"MyVideo", kImgVideos},
        {L"Download", kImgDownloads}, {L"Folder", kImgFolder},   {L"NetworkFolder", kImgNetworkFolder},
    };
    for (const auto& n : names)
        if (_wcsicmp(n.name, name.c_str()) == 0)
            return n.picture;
    return -1;
}

int ResolveRootIcon(const std::wstring& value, HIMAGELIST mainList)
{
    if (value.empty())
        return kImgFolder;
    if (IsNumber(value))
        return _wtoi(value.c_str());
    if (int picture = IconNamePicture(value); picture >= 0)
        return picture;
    std::wstring file = ExpandEnvironmentText(value);
    if (!mainList)
        return kImgFolder;
    if (EndsWithNoCase(file, L".ico")) {
        UniqueIcon icon(static_cast<HICON>(::LoadImageW(nullptr, file.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE)));
        // Index -1 appends. The list keeps its own copy of the picture, so the icon may be
        // destroyed at the end of the scope.
        if (icon)
            return ImageList_ReplaceIcon(mainList, -1, icon.get());
    } else if (EndsWithNoCase(file, L".bmp")) {
        UniqueBitmap bitmap(static_cast<HBITMAP>(::LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 16, 16,
                                                              LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
        if (bitmap)
            return ImageList_AddMasked(mainList, bitmap.get(), kStripMaskColor);
    }
    return kImgFolder;
}

std::wstring TranslateRootName(const std::wstring& name, const wchar_t* category)
{
    std::unique_ptr<LangTable> section = ReadLangSection(category);
    // The menu table stands in just when the category's section is absent; a section that exists
    // but lacks the name gives the name back untranslated.
    LangTable* table = section ? section.get() : MenuTable();
    LangEntry* entry = table ? FindLangEntry(table, name.c_str()) : nullptr;
    if (!entry)
        return name;
    std::wstring text = entry->value;
    StripMnemonic(text);
    return text;
}

std::vector<RootIniEntry> ReadRootIni(const std::wstring& file, const RootIconResolver& icons,
                                      const RootNameTranslator& translate)
{
    std::vector<RootIniEntry> entries;
    for (int n = 1; n <= kRootIniSections; ++n) {
        std::wstring section = Format(L"root%02d", n);
        RootIniEntry entry;
        entry.name = IniReadString(file, section.c_str(), L"name", L"", kRootNameMax);
        // A gap ends the reading, so entry i always comes from section i + 1: with root01, root02
        // and root04 named, two entries are returned.
        if (entry.name.empty())
            break;
        entry.displayName = translate ? translate(entry.name) : entry.name;
        if (entry.displayName.size() > kRootNameMax)
            entry.displayName.resize(kRootNameMax);
        entry.use = IniReadInt(file, section.c_str(), L"use", 0) == 1;
        entry.path = IniReadString(file, section.c_str(), L"path", L"", kRootPathMax);
        entry.expandedPath = ExpandEnvironmentText(entry.path);
        entry.usable = !entry.expandedPath.empty();
        std::wstring icon = IniReadString(file, section.c_str(), L"icon", L"", MAX_PATH);
        entry.icon = icons ? icons(icon) : kImgFolder;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace zrx
