/*
 * Steers a drag that started in this program: QueryContinueDrag decides from Escape and the mouse
 * buttons whether it goes on, and GiveFeedback picks the cursor from the effect the target
 * reported. The reference count starts at one for the creator, and the Release that brings it to
 * zero deletes the object.
 */
#include "zrx/fileops/OddDropSource.h"

namespace zrx {

OddDropSource::OddDropSource(HCURSOR drop, HCURSOR noDrop) : m_drop(drop), m_noDrop(noDrop) {}

HRESULT OddDropSource::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
        *object = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG OddDropSource::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }

ULONG OddDropSource::Release()
{
    LONG count = ::InterlockedDecrement(&m_references);
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT OddDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    const DWORD both = MK_LBUTTON | MK_RBUTTON;
    // Must come before the test for one button: with both buttons down that test is true as well,
    // and the drag would go on.
    if (escapePressed || (keyState & both) == both)
        return DRAGDROP_S_CANCEL;
    if (keyState & both)
        return S_OK;
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    return DRAGDROP_S_DROP;
}

HRESULT OddDropSource::GiveFeedback(DWORD effect)
{
    HCURSOR cursor = (effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) ? m_drop : m_noDrop;
    if (!cursor)
        return DRAGDROP_S_USEDEFAULTCURSORS;
    ::SetCursor(cursor);
    return S_OK;
}

} // namespace zrx
