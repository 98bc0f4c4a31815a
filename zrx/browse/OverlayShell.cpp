// The overlay table's view of the real system: shell, registry and COM.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <shellapi.h>

#include "zrx/browse/Overlay.h"

namespace zrx {

namespace {

// Gives the unnamed value of a subkey as text, or an empty string when the key is missing, the
// value is no string type or its data exceeds `maxBytes`. A REG_EXPAND_SZ value comes back with
// its %variables% unexpanded.
std::wstring ReadDefaultValue(HKEY root, const std::wstring& subkey, size_t maxBytes)
{
    UniqueRegKey key;
    HKEY raw = nullptr;
    if (::RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return {};
    key.reset(raw);
    // One character more than the registry may fill: for 128 bytes the buffer has 65 characters,
    // and `size` offers 128 bytes, that is 64 of them.
    std::wstring value(maxBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD type = 0;
    DWORD size = static_cast<DWORD>((value.size() - 1) * sizeof(wchar_t));
    if (::RegQueryValueExW(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    // `size` now holds the bytes stored, which may include one or more terminators or none, so the
    // zeros at the end are stripped afterwards.
    value.resize(size / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    return value;
}

class ShellOverlaySystem final : public OverlaySystem {
public:
    UniqueIcon StandardOverlayIcon(int which) override
    {
        // IDO_SHGIOI_SHARE, _LINK, _SLOWFILE, _DEFAULT (MinGW's header has a digit too many in the last two).
        static const int kIds[kStandardOverlays] = {0x0FFFFFFF, 0x0FFFFFFE, 0x0FFFFFFD, 0x0FFFFFFC};
        // `which` counts from 1, so 1 takes kIds[0].
        if (which < 1 || which > kStandardOverlays)
            return {};
        int index = ::SHGetIconOverlayIndexW(nullptr, kIds[which - 1]);
        if (index <= 0)
            return {};
        SHFILEINFOW unused{};
        HIMAGELIST system = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(
            L"x", FILE_ATTRIBUTE_NORMAL, &unused, sizeof unused, SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
        if (!system)
            return {};
        // ImageList_GetIcon makes a new icon, which the caller owns; the system image list belongs
        // to the shell and must not be destroyed here.
        return UniqueIcon(::ImageList_GetIcon(system, index, ILD_TRANSPARENT));
    }

    std::vector<Handler> RegisteredHandlers() override
    {
        std::vector<Handler> handlers;
        HKEY raw = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer\\ShellIconOverlayIdentifiers",
                            0, KEY_READ, &raw) != ERROR_SUCCESS)
            return handlers;
        UniqueRegKey key(raw);
        // `length` is set anew on each turn because RegEnumKeyExW overwrites it with the length
        // found. Skipping a name that is too long still advances `i`.
        for (DWORD i = 0;; ++i) {
            wchar_t name[65] = {};
            DWORD length = 65;
            LONG status = ::RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_MORE_DATA)
                continue;  // longer than 64 characters
            if (status != ERROR_SUCCESS)
                break;
            // The subkey's default value holds the handler's class id; 128 bytes leave room for 64
            // characters, and a class id in braces takes 38.
            handlers.push_back({name, ReadDefaultValue(key.get(), name, 128)});
        }
        return handlers;
    }

    std::wstring Description(const std::wstring& classId) override
    {
        return ReadDefaultValue(HKEY_CLASSES_ROOT, L"CLSID\\" + classId, 512);
    }

    std::wstring ServerPath(const std::wstring& classId) override
    {
        // The limit is in bytes: 520 of them hold MAX_PATH (260) characters.
        return ReadDefaultValue(HKEY_CLASSES_ROOT, L"CLSID\\" + classId + L"\\InProcServer32", 2 * MAX_PATH);
    }

    // Loads the handler into this process, so COM must be initialized on the calling thread.
    // `info` is written after the last call that can fail, so it is unchanged when the answer is
    // false.
    bool QueryHandler(const std::wstring& classId, HandlerInfo& info) override
    {
        CLSID clsid{};
        if (FAILED(::CLSIDFromString(classId.c_str(), &clsid)))
            return false;
        ComPtr<IShellIconOverlayIdentifier> handler;
        if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IShellIconOverlayIdentifier, handler.putVoid())))
            return false;
        wchar_t file[MAX_PATH] = {};
        int index = 0;
        DWORD flags = 0;
        if (FAILED(handler->GetOverlayInfo(file, MAX_PATH, &index, &flags)))
            return false;
        int priority = 0;
        // A handler that gives no priority is still accepted, with 0, which the shell ranks
        // highest.
        if (FAILED(handler->GetPriority(&priority)))
            priority = 0;
        // The flags tell which outputs the handler filled in; the others are replaced by an empty
        // name or index 0.
        info.iconFile = (flags & ISIOI_ICONFILE) ? file : L"";
        info.iconIndex = (flags & ISIOI_ICONINDEX) ? index : 0;
        info.priority = priority;
        return true;
    }

    UniqueIcon ExtractSmallIcon(const std::wstring& file, int index) override
    {
        // The count alone does not prove success, since ExtractIconExW answers UINT_MAX for a file
        // it cannot find; hence the handle is tested as well.
        HICON small = nullptr;
        if (::ExtractIconExW(file.c_str(), index, nullptr, &small, 1) == 0 || !small)
            return {};
        return UniqueIcon(small);
    }
};

} // namespace

std::unique_ptr<OverlaySystem> MakeShellOverlaySystem()
{
    return std::make_unique<ShellOverlaySystem>();
}

} // namespace zrx
