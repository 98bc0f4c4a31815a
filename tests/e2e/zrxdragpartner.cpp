// zrxdragpartner: another program on the desktop for the drag-and-drop tests.
//   zrxdragpartner <log> <x> <y> <width> <height> [/shift] [path]...
// Its window is a drop target that logs what a drag offers and what is dropped; with paths, a
// left-button press in it starts a drag of them offering copy and move, as the shell does, with
// Shift held through the drag for /shift.
// Log lines (UTF-8): "ready", "enter <offered>", "over <offered>" (when it changes),
// "drop <offered>", "file <path>", "shift <0|1>", "feedback <effect>" (when it changes),
// "done <result> <effect>"; effects as DROPEFFECT numbers, the result as the drag loop's HRESULT.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/WinHandles.h"

namespace {

// Acts as both ends of an OLE drag from one window and one thread. The command line fills these
// globals before the window exists, then Target is registered on the window and the message loop
// runs until the window is destroyed. A left press enters StartDrag, which blocks in DoDragDrop
// while OLE calls Source for decisions and Data for the file list. Both directions write to the
// same log, and OLE must be initialised before either registration or a drag.
std::wstring g_log;
std::vector<std::wstring> g_paths;
bool g_shift = false;

void Log(const std::wstring& line)
{
    std::wstring text = line + L"\n";
    // The length is passed explicitly, so the size returned covers no terminator and none reaches
    // the file.
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    // Opening for append on each call puts every line at the end of the file, and the sharing
    // flags let another process read the log while this one runs.
    zrx::UniqueFile file(::CreateFileW(g_log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file)
        ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Logs `name value` when the value differs from the last one logged under that name.
void LogChange(const wchar_t* name, DWORD value, DWORD& last)
{
    // The caller owns the last value and starts it at ~0u, so even a first effect of 0 is logged;
    // a run of 1, 1, 0 gives two lines.
    if (value != last)
        Log(name + (L" " + std::to_wstring(value)));
    last = value;
}

// Reference counting shared by the COM objects below. The count starts at 1 for whoever calls new,
// and the last Release deletes the object, so instances must live on the heap.
template <typename Interface>
class Unknown : public Interface {
public:
    virtual ~Unknown() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Answers only for IUnknown and the one interface given; any other request leaves the
        // caller's pointer null.
        if (iid != IID_IUnknown && iid != __uuidof(Interface))
            return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG count = ::InterlockedDecrement(&m_references);
        if (count == 0)
            delete this;
        // Uses the local count because the object may already be deleted here.
        return static_cast<ULONG>(count);
    }

private:
    LONG m_references = 1;
};

class Target : public Unknown<IDropTarget> {
public:
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        // On entry the effect holds what the source offers, so it is logged before being masked.
        // An offer of copy and move, 3, is answered with copy, 1; an offer of move alone, 2,
        // becomes 0 and is refused.
        Log(L"enter " + std::to_wstring(*effect));
        // Remembering the offer here keeps the first DragOver from logging the same value again.
        m_last = *effect;
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override
    {
        LogChange(L"over", *effect, m_last);
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        Log(L"drop " + std::to_wstring(*effect));
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        // Without a file list the drop still succeeds as a call, but reports that nothing was
        // done.
        if (data->GetData(&format, &medium) != S_OK) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        auto drop = static_cast<HDROP>(medium.hGlobal);
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // The queried length leaves out the terminator, so one more character is reserved for
            // it; the resize then trims it off. "C:\a.txt" needs 9 characters and ends up as 8.
            std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
            Log(L"file " + path);
        }
        ::ReleaseStgMedium(&medium);
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }

private:
    DWORD m_last = ~0u;
};

// Offers one file-drop list in global memory.
class Data : public Unknown<IDataObject> {
public:
    explicit Data(std::vector<char> list) : m_list(std::move(list)) {}
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        // Shares the format checks with QueryGetData, so what is promised there and what is
        // delivered here cannot differ.
        HRESULT answer = QueryGetData(format);
        if (answer != S_OK)
            return answer;
        // Each caller gets its own copy, because the receiver frees the block when it releases the
        // medium; pUnkForRelease stays null to leave that ownership with it.
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, m_list.size());
        void* to = block ? ::GlobalLock(block) : nullptr;
        if (!to) {
            if (block)
                ::GlobalFree(block);
            return E_OUTOFMEMORY;
        }
        std::memcpy(to, m_list.data(), m_list.size());
        ::GlobalUnlock(block);
        *medium = STGMEDIUM{};
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        if (!format || format->cfFormat != CF_HDROP)
            return DV_E_FORMATETC;
        // Aspect and medium are bit masks, so a request that lists several is accepted if ours is
        // among them.
        if (!(format->dwAspect & DVASPECT_CONTENT))
            return DV_E_DVASPECT;
        return (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out)
            out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override
    {
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return ::SHCreateStdEnumFmtEtc(1, &format, formats);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::vector<char> m_list;
};

class Source : public Unknown<IDropSource> {
public:
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        // Escape is tested first, so it cancels even when the button is released at the same
        // moment. Otherwise the drag goes on while either the left or right button is held, and
        // drops once both are up.
        if (escape)
            return DRAGDROP_S_CANCEL;
        return (keys & (MK_LBUTTON | MK_RBUTTON)) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override
    {
        LogChange(L"feedback", effect, m_last);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

private:
    DWORD m_last = ~0u;
};

// Builds the CF_HDROP block: a header, each path with its terminator, then one more null character
// to end the list. For "a" and "bc" that is 20 + 4 + 6 + 2 = 32 bytes.
std::vector<char> DropList(const std::vector<std::wstring>& paths)
{
    DROPFILES header{};
    // The offset of the first path, which follows the header directly.
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    std::vector<char> list(reinterpret_cast<const char*>(&header), reinterpret_cast<const char*>(&header + 1));
    for (const std::wstring& path : paths) {
        const char* text = reinterpret_cast<const char*>(path.c_str());
        list.insert(list.end(), text, text + (path.size() + 1) * sizeof(wchar_t));
    }
    list.insert(list.end(), sizeof(wchar_t), '\0');
    return list;
}

void PressShift(bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_SHIFT;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof input);
    // Take the key message now, so the drag loop's key state has it from the start.
    MSG message{};
    // The filter takes key messages only, so pending mouse messages stay queued.
    while (::PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        ;
}

void StartDrag()
{
    zrx::ComPtr<IDataObject> data;
    *data.put() = new Data(DropList(g_paths));
    zrx::ComPtr<IDropSource> source;
    *source.put() = new Source;
    if (g_shift) {
        PressShift(true);
        // GetKeyState follows the messages this thread has taken, so this records whether the
        // press got through; the high bit means the key is down.
        Log(L"shift " + std::to_wstring((::GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0));
    }
    DWORD effect = DROPEFFECT_NONE;
    // Blocks in OLE's own loop until the drop or cancel, and fills in the effect the target
    // reported.
    HRESULT result = ::DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    // SendInput acts on the whole desktop, so without this Shift would stay down for other
    // programs after the drag.
    if (g_shift)
        PressShift(false);
    // The cast prints the HRESULT as unsigned: 262400 for a drop (0x00040100), 262401 for a
    // cancel.
    Log(L"done " + std::to_wstring(static_cast<unsigned long>(result)) + L" " + std::to_wstring(effect));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // Without paths the window serves only as a drop target.
        if (!g_paths.empty())
            StartDrag();
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // The log and four window numbers are required; a wrong call returns 2, a failed setup 1.
    if (argc < 6)
        return 2;
    g_log = argv[1];
    int x = _wtoi(argv[2]), y = _wtoi(argv[3]), width = _wtoi(argv[4]), height = _wtoi(argv[5]);
    for (int i = 6; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"/shift")
            g_shift = true;
        else
            g_paths.push_back(argv[i]);
    }
    if (FAILED(::OleInitialize(nullptr)))
        return 1;
    WNDCLASSW type{};
    type.lpfnWndProc = WindowProc;
    type.hInstance = ::GetModuleHandleW(nullptr);
    type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    type.lpszClassName = L"ZrxDragPartner";
    ::RegisterClassW(&type);
    HWND window = ::CreateWindowExW(WS_EX_TOPMOST, type.lpszClassName, L"Drag partner", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                    x, y, width, height, nullptr, nullptr, type.hInstance, nullptr);
    auto* target = new Target;
    if (!window || FAILED(::RegisterDragDrop(window, target))) {
        target->Release();
        return 1;
    }
    // Written only after registration has succeeded, so whoever waits for this line can start
    // dragging at once.
    Log(L"ready");
    MSG message{};
    // Ends on WM_QUIT, which returns 0, and also on an error, which returns -1.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::RevokeDragDrop(window);
    target->Release();
    ::OleUninitialize();
    return 0;
}
