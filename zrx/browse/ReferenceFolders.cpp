/*
 * Parses the reference folder names from the settings' text and uses them to find the folder that
 * holds a repository. The parsed list is shared state under g_guard, while FindRepositoryFolder
 * works on the list it is given and takes no lock.
 */
#include "zrx/browse/ReferenceFolders.h"

#include "common/LongPath.h"
#include "zrx/browse/PathCompare.h"
#include "zrx/core/Settings.h"

#include <algorithm>
#include <mutex>

namespace zrx {
namespace {

std::mutex g_guard;
std::vector<std::wstring> g_names;

bool IsReference(const std::vector<std::wstring>& names, std::wstring_view name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::wstring& n) { return SameText(n, name); });
}

} // namespace

std::vector<std::wstring> ParseReferenceFolders(std::wstring_view text)
{
    std::vector<std::wstring> names;
    size_t i = 0;
    while (i < text.size() && names.size() < kMaxReferenceFolders) {
        while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
            ++i;
        size_t start = i;
        while (i < text.size() && text[i] != L' ' && text[i] != L'\t')
            ++i;
        // An empty piece comes from trailing blanks. Skipped names do not count towards the limit.
        if (i > start && i - start <= kMaxReferenceFolderChars)
            names.emplace_back(text.substr(start, i - start));
    }
    return names;
}

void SetReferenceFolderSetting(const std::wstring& text)
{
    // Held across both the write and the parse, so that two changes at once cannot leave one's
    // names beside the other's text.
    std::lock_guard guard(g_guard);
    SetReferenceFolder(text);
    g_names = ParseReferenceFolders(ReferenceFolderSnapshot());
}

std::vector<std::wstring> ReferenceFolderNames()
{
    std::lock_guard guard(g_guard);
    return g_names;
}

void LoadReferenceFolders()
{
    std::lock_guard guard(g_guard);
    g_names = ParseReferenceFolders(ReferenceFolderSnapshot());
}

std::optional<std::wstring> FindRepositoryFolder(const std::vector<std::wstring>& names, const std::wstring& rootPath,
                                                 const std::wstring& folder, const std::wstring& name)
{
    if (names.empty())
        return std::nullopt;
    const std::wstring root = WithTrailingSlash(rootPath);
    std::wstring holder = WithTrailingSlash(folder);
    // The changed item is itself a reference folder, so the folder it lies in is the answer.
    if (!name.empty() && IsReference(names, name))
        return holder;
    // Up through the folders that lie below the root: each one's last name, then its parent.
    while (IsStrictlyInside(holder, root)) {
        // Starts before the trailing "\". With root "C:\w\" and holder "C:\w\p\.git\refs\", "refs"
        // is tested first, then ".git", which answers "C:\w\p\".
        size_t slash = holder.rfind(L'\\', holder.size() - 2);
        if (slash == std::wstring::npos)
            break;
        const bool reference = IsReference(names, std::wstring_view(holder).substr(slash + 1, holder.size() - slash - 2));
        // Keeps the "\" at the end, which both the next comparison with the root and the returned
        // path need.
        holder.resize(slash + 1);
        if (reference)
            return holder;
    }
    return std::nullopt;
}

} // namespace zrx
