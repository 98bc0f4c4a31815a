#include "zrx/core/StartFolder.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "common/WinHandles.h"

namespace zrx {
namespace {

bool HasLinkExtension(const std::wstring& path)
{
    constexpr wchar_t kExt[] = L".lnk";
    if (path.size() < 4)
        return false;
    return ::CompareStringOrdinal(path.c_str() + path.size() - 4, 4, kExt, 4, TRUE) == CSTR_EQUAL;
}

} // namespace

std::wstring WithTrailingBackslash(std::wstring path)
{
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path;
}

std::wstring DetermineStartFolder(const StartFolderSources& sources, const ShortcutResolver& resolve)
{
    // An empty argument ("") names no folder: it counts as absent.
    std::wstring path;
    if (sources.firstArgument && !sources.firstArgument->empty())
        path = *sources.firstArgument;
    else if (!sources.instanceStartup.empty())
        path = sources.instanceStartup;
    else if (!sources.globalStartup.empty())
        path = sources.globalStartup;
    else
        path = sources.systemRoot;

    // The shortcut is followed before the folder's backslash is added: "x.lnk\" is no shortcut.
    if (HasLinkExtension(path)) {
        std::wstring target = resolve ? resolve(path) : std::wstring();
        path = target.empty() ? sources.systemRoot : target;
    }
    return WithTrailingBackslash(path);
}

std::wstring ResolveShortcut(const std::wstring& linkFile)
{
    ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.putVoid())))
        return {};
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.putVoid())) ||
        FAILED(file->Load(linkFile.c_str(), STGM_READ)))
        return {};
    if (FAILED(link->Resolve(nullptr, SLR_NO_UI)))
        return {};
    wchar_t target[MAX_PATH] = {};
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, 0)))
        return {};
    // A resolve that reports success for a target that is gone (Wine's does) leads nowhere.
    if (::GetFileAttributesW(target) == INVALID_FILE_ATTRIBUTES)
        return {};
    return target;
}

} // namespace zrx
