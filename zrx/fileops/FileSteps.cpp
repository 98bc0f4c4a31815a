#include "zrx/fileops/FileSteps.h"

#include <cwchar>

#include "common/LongPath.h"

namespace zrx {
namespace {

constexpr DWORD kProtectBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
constexpr DWORD kChangeableBits = kProtectBits | FILE_ATTRIBUTE_ARCHIVE;  // 0x27
// Bits the attribute call refuses or ignores: they are never handed back to it.
constexpr DWORD kFixedBits = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_SPARSE_FILE |
                             FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED |
                             0x8000 /* integrity stream */ | FILE_ATTRIBUTE_VIRTUAL | 0x40000 /* recall on open */ |
                             0x400000 /* recall on data access */;

bool IsExistsError(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

DWORD Settable(DWORD attributes)
{
    // "Normal" stands only alone.
    DWORD settable = attributes & ~(kFixedBits | FILE_ATTRIBUTE_NORMAL);
    return settable ? settable : FILE_ATTRIBUTE_NORMAL;
}

// The attributes of a path, or nothing when it cannot be examined.
std::optional<DWORD> AttributesOf(const std::wstring& path)
{
    FindRecord record;
    if (!Files().Examine(path, record))
        return std::nullopt;
    return record.attributes;
}

// Clears the given bits for the scope of a change, and puts them back unless the change is kept.
class AttributeGuard {
public:
    AttributeGuard(const std::wstring& path, DWORD bits) : m_path(path)
    {
        std::optional<DWORD> attributes = AttributesOf(path);
        if (attributes && (*attributes & bits)) {
            if (Files().SetAttributes(path, Settable(*attributes & ~bits)) == 0)
                m_restore = *attributes;
        }
    }
    AttributeGuard(const AttributeGuard&) = delete;
    AttributeGuard& operator=(const AttributeGuard&) = delete;
    ~AttributeGuard()
    {
        if (m_restore)
            Files().SetAttributes(m_path, Settable(*m_restore));
    }
    void Keep() { m_restore.reset(); }

private:
    std::wstring m_path;
    std::optional<DWORD> m_restore;
};

std::wstring FolderOf(const std::wstring& path)
{
    std::wstring plain = WithoutTrailingSlash(path);
    size_t slash = plain.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : plain.substr(0, slash + 1);
}

// A short name of our own beside the target, so that nothing but a complete file ever stands
// under the final name.
std::wstring TemporaryName(const std::wstring& target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    unsigned value = unsigned(now.QuadPart) ^ (::GetCurrentProcessId() << 16) ^ (counter++ * 0x9E3779B9u) ^ attempt;
    wchar_t name[24];
    std::swprintf(name, 24, L"~zrx%08x.tmp", value);
    return FolderOf(target) + name;
}

// Copies `source` to a fresh temporary file beside `target`; answers 0 and its path, or the error
// (with nothing left behind).
DWORD CopyToTemporary(const std::wstring& source, const std::wstring& target, const CopyProgress* progress,
                      std::atomic<LONG>* cancel, std::wstring& temporary)
{
    for (unsigned attempt = 0;; ++attempt) {
        temporary = TemporaryName(target, attempt);
        DWORD error = Files().CopyFile(source, temporary, true, progress, cancel);
        if (error == 0)
            return 0;
        if (IsExistsError(error) && attempt < 16)
            continue;  // someone else's file under that name: take another
        // Exists errors end here only after many tries: the file under that name is not ours.
        if (!IsExistsError(error))
            DeleteFileStep(temporary);
        return error;
    }
}

// The length of the root that starts a plain path: "C:\" or "\\server\share\" (0: none).
size_t RootLength(const std::wstring& path)
{
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\')
        return 3;
    if (!path.starts_with(L"\\\\"))
        return 0;
    size_t server = path.find(L'\\', 2);
    size_t share = server == std::wstring::npos ? server : path.find(L'\\', server + 1);
    return share == std::wstring::npos ? 0 : share + 1;
}

} // namespace

StepResult CopyFileStep(const std::wstring& source, const std::wstring& target, bool overwrite,
                        const CopyProgress* progress, std::atomic<LONG>* cancel)
{
    StepResult result;
    if (!overwrite) {
        // Straight under the final name, made only when absent: one system call per file, which a
        // folder of small files needs. A failed copy removes its own partial file; nothing is
        // deleted here, as a file under the name now may be another program's.
        result.error = Files().CopyFile(source, target, true, progress, cancel);
        result.targetAppeared = IsExistsError(result.error);
        return result;
    }
    std::wstring temporary;
    result.error = CopyToTemporary(source, target, progress, cancel, temporary);
    if (result.error != 0)
        return result;
    {
        AttributeGuard unprotect(target, kProtectBits);
        result.error = Files().Rename(temporary, target, true);
        if (result.error == 0)
            unprotect.Keep();
    }
    if (result.error != 0)
        DeleteFileStep(temporary);
    return result;
}

StepResult MoveFileStep(const std::wstring& source, const std::wstring& target, bool overwrite,
                        const CopyProgress* progress, std::atomic<LONG>* cancel)
{
    StepResult result;
    {
        std::optional<AttributeGuard> unprotect;
        if (overwrite)
            unprotect.emplace(target, kProtectBits);
        result.error = Files().Rename(source, target, overwrite);
        if (result.error == 0) {
            if (unprotect)
                unprotect->Keep();
            return result;
        }
    }
    if (!overwrite && IsExistsError(result.error)) {
        result.targetAppeared = true;
        return result;
    }
    // Copy and delete would lose the file when both names reach the same one.
    if (SameEntry(source, target))
        return result;
    result = CopyFileStep(source, target, overwrite, progress, cancel);
    if (!result.Done())
        return result;
    result.error = DeleteFileStep(source);
    result.sourceLeft = result.error != 0;
    return result;
}

DWORD DeleteFileStep(const std::wstring& path)
{
    AttributeGuard unprotect(path, FILE_ATTRIBUTE_READONLY);
    DWORD error = Files().DeleteFile(path);
    if (error == 0)
        unprotect.Keep();
    return error;
}

DWORD RemoveFolderStep(const std::wstring& path)
{
    AttributeGuard unprotect(path, FILE_ATTRIBUTE_READONLY);
    // One yield lets a viewer or scanner that just let go of the folder finish closing it.
    ::SwitchToThread();
    DWORD error = Files().RemoveFolder(path);
    if (error == 0)
        unprotect.Keep();
    return error;
}

DWORD CreateFolderStep(const std::wstring& path)
{
    std::wstring folder = path;
    if (folder.size() > 1 && folder.back() == L'\\')
        folder.pop_back();
    return Files().CreateFolder(folder);
}

bool SetAttributesAndTime(const std::wstring& path, std::optional<DWORD> attributes,
                          std::optional<uint64_t> lastWrite)
{
    FindRecord record;
    if (!Files().Examine(path, record))
        return false;
    std::optional<DWORD> newAttributes;
    if (attributes) {
        DWORD wanted = (record.attributes & ~kChangeableBits) | (*attributes & kChangeableBits);
        if (wanted != record.attributes)
            newAttributes = wanted;
    }
    bool timeChanges = lastWrite && *lastWrite != record.lastWrite;
    bool changed = false;
    auto writeAttributes = [&] {
        if (newAttributes && Files().SetAttributes(path, Settable(*newAttributes)) == 0)
            changed = true;
    };
    // The time needs attribute access only, but a file about to lose its read-only bit loses it
    // first, for file systems that refuse any change to a read-only file.
    bool clearsReadOnly = newAttributes && (record.attributes & FILE_ATTRIBUTE_READONLY) &&
                          !(*newAttributes & FILE_ATTRIBUTE_READONLY);
    if (clearsReadOnly)
        writeAttributes();
    if (timeChanges && Files().SetLastWrite(path, *lastWrite) == 0)
        changed = true;
    if (!clearsReadOnly)
        writeAttributes();
    return changed;
}

bool SameEntry(const std::wstring& a, const std::wstring& b)
{
    FileIdentity first, second;
    return Files().Identity(a, first) && Files().Identity(b, second) && first == second;
}

// By spelling, or by the identity of the destination or a folder above it.
static bool ContainsAlongPath(const std::wstring& folder, const std::wstring& destination)
{
    std::wstring outer = WithTrailingSlash(PlainPath(folder));
    std::wstring inner = WithTrailingSlash(PlainPath(destination));
    if (inner.size() >= outer.size() &&
        ::CompareStringOrdinal(inner.c_str(), int(outer.size()), outer.c_str(), int(outer.size()), TRUE) == CSTR_EQUAL)
        return true;
    FileIdentity outerIdentity;
    if (!Files().Identity(outer, outerIdentity))
        return false;
    // The destination and each folder above it, up to its root: a link or another spelling that
    // reaches the folder shows by identity.
    size_t root = RootLength(inner);
    if (root == 0)
        return false;
    for (std::wstring path = inner;; path = FolderOf(path)) {
        FileIdentity identity;
        if (Files().Identity(path, identity) && identity == outerIdentity)
            return true;
        if (path.size() <= root)
            return false;
    }
}

bool FolderContains(const std::wstring& folder, const std::wstring& destination)
{
    // Where the destination really is: a link at any level of it, itself included, is followed,
    // so that its true ancestors are walked too.
    std::wstring resolved;
    if (Files().FinalPath(destination, resolved) && !resolved.empty() && ContainsAlongPath(folder, resolved))
        return true;
    return ContainsAlongPath(folder, destination);
}

} // namespace zrx
