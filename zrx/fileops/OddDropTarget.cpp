/*
 * Accepts file drops from other programs for a window. DragEnter keeps a reference to the data so
 * that DragOver, which is given none, can test it for a file list; DragLeave or Drop lets it go.
 * TakeDropBlock copies the dropped paths into a global memory block of our own, which Drop posts
 * to the receiver. RegisterDropTarget keeps the target of a window in a map until RevokeDropTarget
 * takes it out.
 */
#include "zrx/fileops/OddDropTarget.h"

#include <cstring>
#include <map>
#include <new>

#include "zrx/browse/FilePane.h"
#include "zrx/fileops/DropFiles.h"
#include "zrx/fileops/DropList.h"

namespace zrx {
namespace {

FORMATETC DropListFormat()
{
    return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

std::map<HWND, OddDropTarget*>& Registered()
{
    static std::map<HWND, OddDropTarget*> targets;
    return targets;
}

} // namespace

OddDropTarget::OddDropTarget(HWND window, HWND receiver, DropTargetSeams seams)
    : m_window(window), m_receiver(receiver), m_seams(std::move(seams))
{
    // DragOver and Drop call this seam without testing it, and calling an empty std::function
    // throws; `dragging` may stay empty.
    if (!m_seams.dropAllowed)
        m_seams.dropAllowed = FileListDropAllowed;
}

OddDropTarget::~OddDropTarget() { SetData(nullptr); }

HRESULT OddDropTarget::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG OddDropTarget::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }

ULONG OddDropTarget::Release()
{
    LONG count = ::InterlockedDecrement(&m_references);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

void OddDropTarget::SetDragging(bool dragging)
{
    m_dragging = dragging;
    if (m_seams.dragging)
        m_seams.dragging(dragging);
}

void OddDropTarget::SetData(IDataObject* data)
{
    // AddRef comes before Release: if the same object is passed again and ours is its last
    // reference, the other order would destroy it first.
    if (data)
        data->AddRef();
    if (m_data)
        m_data->Release();
    m_data = data;
}

HRESULT OddDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    SetData(data);
    SetDragging(true);
    return DragOver(keyState, point, effect);
}

HRESULT OddDropTarget::DragOver(DWORD keyState, POINTL, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    // On entry the effect holds what the source allows. With copy and move allowed (3), Shift
    // gives move (2) and no Shift gives copy (1); with move alone (2) and no Shift, 1 & 2 leaves
    // 0, no drop.
    DWORD allowed = *effect;
    FORMATETC format = DropListFormat();
    if (!m_seams.dropAllowed() || !m_data || m_data->QueryGetData(&format) != S_OK) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // Shift shows a move where the source allows one; the drop itself always copies.
    DWORD chosen = (keyState & MK_SHIFT) && (allowed & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    *effect = chosen & allowed;
    return S_OK;
}

HRESULT OddDropTarget::DragLeave()
{
    SetDragging(false);
    SetData(nullptr);
    return S_OK;
}

HRESULT OddDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect)
{
    // OLE sends no DragLeave after a drop, so the drag state has to end here too. The parameter
    // `data` stays usable, as the caller holds its own reference.
    SetDragging(false);
    SetData(nullptr);
    if (effect)
        *effect = DROPEFFECT_COPY;
    if (!m_seams.dropAllowed()) {
        if (effect)
            *effect = DROPEFFECT_NONE;
        return S_FALSE;
    }
    // Once the post succeeds, the block belongs to the receiver and must not be freed here.
    HGLOBAL block = TakeDropBlock(data, m_receiver, point);
    // Posted: the copy runs once the other program's drag has ended, not inside its call.
    if (!block || !::PostMessageW(m_receiver, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0)) {
        if (block)
            ::GlobalFree(block);
        if (effect)
            *effect = DROPEFFECT_NONE;  // nothing was taken: the source keeps its files
        return S_FALSE;
    }
    return S_OK;
}

HGLOBAL TakeDropBlock(IDataObject* data, HWND receiver, POINTL screen)
{
    if (!data)
        return nullptr;
    FORMATETC format = DropListFormat();
    STGMEDIUM medium{};
    if (data->GetData(&format, &medium) != S_OK)
        return nullptr;
    std::vector<std::wstring> paths;
    if (medium.tymed == TYMED_HGLOBAL)
        paths = ReadDropPaths(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    if (paths.empty())
        return nullptr;
    std::vector<std::u16string> list;
    for (const std::wstring& path : paths)
        list.emplace_back(path.begin(), path.end());
    std::vector<uint8_t> bytes = BuildDropList(list);
    POINT at{screen.x, screen.y};
    if (receiver)
        ::ScreenToClient(receiver, &at);
    // In DROPFILES the drop point follows the 4-byte offset of the names: x at 4, y at 8. Without
    // a receiver it stays in screen coordinates.
    std::memcpy(bytes.data() + 4, &at.x, 4);
    std::memcpy(bytes.data() + 8, &at.y, 4);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    if (!block)
        return nullptr;
    if (void* to = ::GlobalLock(block)) {
        std::memcpy(to, bytes.data(), bytes.size());
        ::GlobalUnlock(block);
        return block;
    }
    ::GlobalFree(block);
    return nullptr;
}

bool RegisterDropTarget(HWND window, HWND receiver, DropTargetSeams seams)
{
    if (!window || Registered().count(window))
        return false;
    auto* target = new (std::nothrow) OddDropTarget(window, receiver, std::move(seams));
    if (!target)
        return false;
    // Registering adds OLE's reference to the creator's one, which the map then keeps. On failure
    // there is only the creator's, so Release deletes the target.
    if (FAILED(::RegisterDragDrop(window, target))) {
        target->Release();
        return false;
    }
    Registered()[window] = target;
    return true;
}

void RevokeDropTarget(HWND window)
{
    auto found = Registered().find(window);
    if (found == Registered().end())
        return;
    ::RevokeDragDrop(window);
    // RevokeDragDrop has given back OLE's reference; this drops the one the map held.
    found->second->Release();
    Registered().erase(found);
}

} // namespace zrx
