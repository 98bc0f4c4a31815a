/*
 * Text and path helpers for a selection of names, plus a percentage; they keep no state between
 * calls.
 */
#include "zrx/fileops/NameList.h"

#include "common/Language.h"

namespace zrx {

std::wstring EntryFullPath(const std::wstring& base, const NameEntry& entry)
{
    return entry.folder ? base + entry.name + L"\\" : base + entry.name;
}

std::wstring JoinedNamesText(const NameList& names, size_t limit)
{
    std::wstring text = L" ";
    bool first = true;
    for (const NameEntry& entry : names) {
        // Tested before a name is added, so the last name goes in whole and the text can end up
        // longer than the limit.
        if (text.size() >= limit)
            break;
        if (!first)
            text += L" : ";
        first = false;
        if (entry.folder)
            text += L'\\';
        text += entry.name;
    }
    return text;
}

std::wstring CountingText(long long folders, long long files)
{
    std::wstring text;
    if (folders > 0)
        text += LangText(L"COMMON", L"foldercount", L"Folder Count") + L" : " + std::to_wstring(folders) + L"    ";
    if (files > 0)
        text += LangText(L"COMMON", L"filecount", L"File Count") + L" : " + std::to_wstring(files) + L"    ";
    return text;
}

float PercentOf(long long position, long long total)
{
    if (total <= 0)
        return 100.0f;
    // Worked in double so that the multiplication by 100 cannot overflow; 1 of 8 gives 12.5.
    return static_cast<float>(static_cast<double>(position) * 100.0 / static_cast<double>(total));
}

} // namespace zrx
