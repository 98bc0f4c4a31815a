/*
 * Fetches the icon, overlay, cut mark and type name of list entries one at a time, apart from the
 * code that applies them. Set puts the index at the first entry, Step walks it on and queues an
 * IconResult for an entry not yet ATTR_CHECKED, and TakeResults hands over the queue, whose
 * results ApplyIconResult writes into the entries. Set and Cancel change the index under
 * LOCK_FILE_IDLE, while the queue has a mutex of its own. RefreshEntryIcon tests each IconSources
 * member before calling it, so a member may be left empty.
 */
#include "zrx/browse/FileIdle.h"

#include <shellapi.h>

#include <algorithm>
#include <cwctype>

#include "common/LongPath.h"
#include "zrx/browse/FolderNode.h"
#include "zrx/browse/Icons.h"
#include "zrx/browse/IconsSharedFolders.h"
#include "zrx/browse/Overlay.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/Locks.h"

namespace zrx {
namespace {

// cutMarked stays unset here, so RefreshEntryIcon reports no cut mark until one is assigned
// through FileIconSources.
IconSources RealSources()
{
    IconSources sources;
    sources.byType = [](const std::wstring& path, DWORD attributes, int& icon, std::wstring& typeName) {
        ShellFileInfo info;
        if (!AppFileIcons().Get(path, attributes, true, false, false, true, info))
            return false;
        icon = info.iconIndex;
        typeName = info.typeName;
        return true;
    };
    sources.ownIcon = [](const std::wstring& path) {
        SHFILEINFOW info{};
        if (!::SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
            return -1;
        // Keeping the low 24 bits makes the answer non-negative, so it cannot be mistaken for the
        // -1 of a failed query.
        return info.iIcon & 0x00FFFFFF;
    };
    sources.overlay = [](const std::wstring& path, DWORD attributes) {
        ShellFileInfo info;
        if (!GetShellFileInfo(path, attributes, false, false, true, false, info))
            return 0;
        return info.overlayIndex;
    };
    sources.overlayHandlers = [] { return AppOverlays().Filled() > kStandardOverlays + 1; };
    sources.folderImage = [](const std::wstring& path, bool locked) { return FolderImageIndex(path, locked); };
    return sources;
}

} // namespace

IconSources& FileIconSources()
{
    static IconSources sources = RealSources();
    return sources;
}

// Assigns into the same static object: references handed out earlier stay valid, but a cutMarked
// set before is lost.
void ResetFileIconSources() { FileIconSources() = RealSources(); }

bool HasOwnIcon(const std::wstring& name)
{
    static const wchar_t* const own[] = {L".exe", L".ico", L".lnk", L".cur", L".ani", L".scr", L".url", L".cpl"};
    // The comparison is exact, so new items in the table must be lower case with their dot, like
    // the others.
    std::wstring extension = FileExtensionKey(name);
    return std::any_of(std::begin(own), std::end(own), [&](const wchar_t* e) { return extension == e; });
}

IconResult RefreshEntryIcon(const std::wstring& folder, const std::wstring& fullName, DWORD attributes, int arrayIndex,
                            const IconOptions& options, const IconSources& sources)
{
    IconResult result;
    result.arrayIndex = arrayIndex;
    result.fullName = fullName;
    std::wstring path = JoinPath(folder, fullName);
    // These bits are the program's own marks, so they are taken out before the shell sees the
    // attributes.
    DWORD shellAttributes = attributes & ~(ATTR_LOCKED | ATTR_CHECKED | ATTR_SHARED | ATTR_ROOT);
    bool overlays = options.overlays && sources.overlayHandlers && sources.overlayHandlers();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        bool locked = (attributes & ATTR_LOCKED) != 0;
        result.image = sources.folderImage ? sources.folderImage(path, locked)
                                           : (locked ? kImageLockedFolder : kImageFolder);
    } else {
        result.image = kImageFile;
        // Stays -1 when the type query fails, which leaves ownIcon at -1 and the plain file image
        // in use.
        int typeIcon = -1;
        if (sources.byType)
            sources.byType(path, shellAttributes, typeIcon, result.typeName);
        if (options.fileIcon) {
            if (HasOwnIcon(fullName) && sources.ownIcon)
                result.ownIcon = sources.ownIcon(LongPath(path));
            // Covers both files without an icon of their own and those whose own icon could not be
            // fetched.
            if (result.ownIcon < 0)
                result.ownIcon = typeIcon;
        }
    }
    if (overlays && sources.overlay)
        result.overlay = sources.overlay(path, shellAttributes);
    if (sources.cutMarked)
        result.cutMark = sources.cutMarked(path);
    return result;
}

bool ApplyIconResult(FileEntry& entry, const IconResult& result)
{
    // A new type name alone does not count as a change, though it is stored below.
    bool changed = entry.image != result.image || entry.ownIcon != result.ownIcon || entry.overlay != result.overlay ||
                   entry.cutMark != result.cutMark;
    entry.image = result.image;
    entry.ownIcon = result.ownIcon;
    entry.overlay = result.overlay;
    entry.cutMark = result.cutMark;
    entry.typeName = result.typeName.substr(0, kTypeNameMax);
    entry.attributes |= ATTR_CHECKED;
    return changed;
}

void FileIdlePass::Set(const FileList& list, const std::wstring& folder)
{
    LockScope lock(MutexSlot(LOCK_FILE_IDLE), L"FILE_SetIdle");
    m_index = list.Count() > 0 ? 0 : -1;
    m_folder = folder;
}

void FileIdlePass::Cancel()
{
    LockScope lock(MutexSlot(LOCK_FILE_IDLE), L"FILE_CalcelIdle");
    m_index = -1;
}

bool FileIdlePass::HasWork() const { return m_index >= 0; }

bool FileIdlePass::Step(const FileList& list, const IconOptions& options, bool* nudge)
{
    if (m_index < 0)
        return false;
    const FileEntry* entry = list.At(static_cast<size_t>(m_index));
    // The end is noticed one step late: with three entries, three steps answer true and the fourth
    // resets the index and answers false.
    if (!entry) {
        m_index = -1;
        return false;
    }
    ++m_index;
    if (entry->attributes & ATTR_CHECKED)
        return true;
    IconResult result = RefreshEntryIcon(m_folder, entry->FullName(), entry->attributes, entry->arrayIndex, options);
    // Locked only after the refresh, so a slow shell query never keeps TakeResults waiting.
    std::lock_guard lock(m_mutex);
    m_results.push_back(std::move(result));
    // TakeResults empties the queue, so the next result makes the size 1 again and brings a new
    // nudge.
    if (nudge)
        *nudge = m_results.size() == 1;
    return true;
}

std::vector<IconResult> FileIdlePass::TakeResults()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_results, {});
}

} // namespace zrx
