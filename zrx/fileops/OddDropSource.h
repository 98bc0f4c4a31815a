#pragma once
// The drop source of a drag out of the program: when the drag ends and which cursor it shows.
#include <windows.h>
#include <oleidl.h>

namespace zrx {

class OddDropSource : public IDropSource {
public:
    // The cursors belong to the image set; a missing one leaves the system's default cursors.
    OddDropSource(HCURSOR drop, HCURSOR noDrop);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

private:
    ~OddDropSource() = default;

    LONG m_references = 1;
    HCURSOR m_drop;
    HCURSOR m_noDrop;
};

} // namespace zrx
