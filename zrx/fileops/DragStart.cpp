/*
 * Starts a drag of selected entries as a file-drop list and finds an entry of such a selection by
 * its split name. StartDrag packs the paths into global memory, passes that block to a data object
 * and runs the system's drag loop, which blocks until drop or cancel.
 */
#include "zrx/fileops/DragStart.h"

#include <new>

#include "common/WinHandles.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/fileops/DropFiles.h"
#include "zrx/fileops/OddDataObject.h"
#include "zrx/fileops/OddDropSource.h"

namespace zrx {
namespace {

bool SameText(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

} // namespace

DWORD StartDrag(const std::wstring& base, const NameList& names)
{
    if (names.empty())
        return DROPEFFECT_NONE;
    UniqueHGlobal list = MakeDropListMemory(base, names);
    if (!list)
        return DROPEFFECT_NONE;
    ComPtr<IDataObject> data;
    *data.put() = new (std::nothrow) OddDataObject(2);
    if (!data)
        return DROPEFFECT_NONE;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = list.get();
    // TRUE hands the block to the data object, but only on success; until then list still owns it
    // and frees it on the early return.
    if (data->SetData(&format, &medium, TRUE) != S_OK)
        return DROPEFFECT_NONE;
    list.release();  // the data object frees it
    ImageSet& images = AppImageSet();
    ComPtr<IDropSource> source;
    *source.put() = new (std::nothrow)
        OddDropSource(images.Cursor(names.size() > 1 ? kCursorDropMany : kCursorDrop), images.Cursor(kCursorNoDrop));
    if (!source)
        return DROPEFFECT_NONE;
    DWORD effect = DROPEFFECT_NONE;
    if (::DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY, &effect) != DRAGDROP_S_DROP)
        return DROPEFFECT_NONE;
    return effect;
}

int FindInNameList(const NameList& names, const std::wstring& name, const std::wstring& extension)
{
    for (size_t i = 0; i < names.size(); ++i) {
        const NameEntry& entry = names[i];
        // Folder names are not split at the dot: folder "v1.2" matches "v1" with ".2" as well as
        // "v1.2" with no extension.
        if (entry.folder) {
            if (SameText(entry.name, name + extension))
                return static_cast<int>(i);
            continue;
        }
        // The last dot decides, so "a.tar.gz" is compared as "a.tar" and ".gz".
        size_t dot = entry.name.rfind(L'.');
        std::wstring stem = dot == std::wstring::npos ? entry.name : entry.name.substr(0, dot);
        std::wstring tail = dot == std::wstring::npos ? std::wstring() : entry.name.substr(dot);
        if (SameText(stem, name) && SameText(tail, extension))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace zrx
