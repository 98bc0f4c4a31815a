#pragma once
// The drop target of the file list, the folder tree and the drive bar: accepts file-drop lists
// from any program and hands them to a receiving window as WM_DROPFILES, after the drop call
// has returned, so that the copy never runs inside another program's drag.
#include <windows.h>
#include <oleidl.h>

#include <functional>

namespace zrx {

// What the target asks of the program; tests replace it.
struct DropTargetSeams {
    // Drops are refused while the file list is being listed.
    std::function<bool()> dropAllowed;
    // A drag is over the window (true) or has left it (false).
    std::function<void(bool)> dragging;
};

class OddDropTarget : public IDropTarget {
public:
    OddDropTarget(HWND window, HWND receiver, DropTargetSeams seams);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

    bool DragInProgress() const { return m_dragging; }
    HWND Window() const { return m_window; }

private:
    ~OddDropTarget();
    void SetDragging(bool dragging);
    void SetData(IDataObject* data);

    LONG m_references = 1;
    HWND m_window;
    HWND m_receiver;
    DropTargetSeams m_seams;
    IDataObject* m_data = nullptr;
    bool m_dragging = false;
};

// The data's file-drop list as a fresh WM_DROPFILES block (drop point in `receiver`'s client
// coordinates), read and checked by our own reader; null when the data holds no usable list.
HGLOBAL TakeDropBlock(IDataObject* data, HWND receiver, POINTL screen);

// Registers a drop target for `window` whose drops go to `receiver`; on failure nothing stays.
bool RegisterDropTarget(HWND window, HWND receiver, DropTargetSeams seams = {});
void RevokeDropTarget(HWND window);

} // namespace zrx
