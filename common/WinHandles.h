/*
 * Ties the release of Win32 handles, device contexts, GDI selections, memory locks and COM
 * references to C++ scope. Each traits struct gives Unique an empty value and a release call, and
 * the aliases turn them into move-only owners. The classes after them handle cases that need more
 * than one handle, such as a DC with its window. Locals are destroyed in reverse order, so declare
 * a resource before whatever depends on it.
 */
#pragma once
// RAII owners for the Win32 handles the program uses. One line per resource where it is acquired.
#include <windows.h>
#include <objbase.h>
#include <commctrl.h>

#include "common/Unique.h"

namespace zrx {

namespace traits {
struct Handle { using type = HANDLE; static type invalid() { return nullptr; } static void close(type h) { ::CloseHandle(h); } };
// CreateFileW reports failure as INVALID_HANDLE_VALUE, not null. Held in a UniqueHandle, a failed
// open would test as true, so files need this empty value.
struct FileHandle { using type = HANDLE; static type invalid() { return INVALID_HANDLE_VALUE; } static void close(type h) { ::CloseHandle(h); } };
struct FindHandle { using type = HANDLE; static type invalid() { return INVALID_HANDLE_VALUE; } static void close(type h) { ::FindClose(h); } };
struct Module { using type = HMODULE; static type invalid() { return nullptr; } static void close(type h) { ::FreeLibrary(h); } };
struct RegKey { using type = HKEY; static type invalid() { return nullptr; } static void close(type h) { ::RegCloseKey(h); } };
// After a successful SetClipboardData the system owns the block; call release() then, or it is
// freed twice.
struct HGlobal { using type = HGLOBAL; static type invalid() { return nullptr; } static void close(type h) { ::GlobalFree(h); } };
struct Icon { using type = HICON; static type invalid() { return nullptr; } static void close(type h) { ::DestroyIcon(h); } };
struct Cursor { using type = HCURSOR; static type invalid() { return nullptr; } static void close(type h) { ::DestroyCursor(h); } };
struct EnhMetaFile { using type = HENHMETAFILE; static type invalid() { return nullptr; } static void close(type h) { ::DeleteEnhMetaFile(h); } };
struct ImageList { using type = HIMAGELIST; static type invalid() { return nullptr; } static void close(type h) { ::ImageList_Destroy(h); } };
struct Menu { using type = HMENU; static type invalid() { return nullptr; } static void close(type h) { ::DestroyMenu(h); } };
// DestroyWindow works only on the thread that created the window, so the owner must end there.
struct Window { using type = HWND; static type invalid() { return nullptr; } static void close(type h) { ::DestroyWindow(h); } };
struct MemoryDC { using type = HDC; static type invalid() { return nullptr; } static void close(type h) { ::DeleteDC(h); } };
// DeleteObject fails while the object is selected into a DC, so any SelectObjectScope using it
// must end first.
template <typename T>
struct Gdi { using type = T; static type invalid() { return nullptr; } static void close(type h) { ::DeleteObject(h); } };
} // namespace traits

using UniqueHandle = Unique<traits::Handle>;
using UniqueFile = Unique<traits::FileHandle>;
using UniqueFind = Unique<traits::FindHandle>;
using UniqueModule = Unique<traits::Module>;
using UniqueRegKey = Unique<traits::RegKey>;
using UniqueHGlobal = Unique<traits::HGlobal>;
using UniqueIcon = Unique<traits::Icon>;
using UniqueCursor = Unique<traits::Cursor>;
using UniqueImageList = Unique<traits::ImageList>;
using UniqueMenu = Unique<traits::Menu>;
using UniqueEnhMetaFile = Unique<traits::EnhMetaFile>;
using UniqueWindow = Unique<traits::Window>;
using UniqueMemoryDC = Unique<traits::MemoryDC>;
using UniqueFont = Unique<traits::Gdi<HFONT>>;
using UniqueBrush = Unique<traits::Gdi<HBRUSH>>;
using UniquePen = Unique<traits::Gdi<HPEN>>;
using UniqueBitmap = Unique<traits::Gdi<HBITMAP>>;
using UniqueRegion = Unique<traits::Gdi<HRGN>>;

// A DC from GetDC, released to its window.
class WindowDC {
public:
    // A null window yields the screen DC, which ReleaseDC takes back with the same null window.
    explicit WindowDC(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC()
    {
        if (m_dc)
            ::ReleaseDC(m_window, m_dc);
    }
    HDC get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HWND m_window;
    HDC m_dc;
};

// Selects a GDI object into a DC for the scope and puts the old one back.
class SelectObjectScope {
public:
    // A null object selects nothing and leaves m_old null, so the destructor leaves the DC alone.
    // Regions do not fit here: for them SelectObject returns a complexity code, not the previous
    // object.
    SelectObjectScope(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(object ? ::SelectObject(dc, object) : nullptr) {}
    SelectObjectScope(const SelectObjectScope&) = delete;
    SelectObjectScope& operator=(const SelectObjectScope&) = delete;
    ~SelectObjectScope()
    {
        // Nested scopes on one DC must end in reverse order, otherwise an outer object is put back
        // too early.
        if (m_old)
            ::SelectObject(m_dc, m_old);
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Locks a global memory block for the scope.
template <typename T>
class GlobalLockScope {
public:
    explicit GlobalLockScope(HGLOBAL block) : m_block(block), m_data(block ? static_cast<T*>(::GlobalLock(block)) : nullptr) {}
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;
    ~GlobalLockScope()
    {
        // Unlocks only after a successful lock, keeping the block's lock count balanced. After a
        // failed lock get() returns null.
        if (m_data)
            ::GlobalUnlock(m_block);
    }
    T* get() const { return m_data; }

private:
    HGLOBAL m_block;
    T* m_data;
};

// A COM interface pointer.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        // Without this check, moving a pointer onto itself would release the interface and leave
        // null.
        if (this != &other) {
            reset();
            m_ptr = other.m_ptr;
            other.m_ptr = nullptr;
        }
        return *this;
    }
    ~ComPtr() { reset(); }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    // For out-parameters: releases what is held first.
    T** put()
    {
        reset();
        // The callee stores a reference already counted for the caller, so it is adopted without
        // AddRef.
        return &m_ptr;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    void reset()
    {
        if (m_ptr) {
            m_ptr->Release();
            m_ptr = nullptr;
        }
    }

private:
    T* m_ptr = nullptr;
};

// CoInitializeEx / CoUninitialize for a thread's scope.
class ComScope {
public:
    // Declare this before any ComPtr in the same scope, so that the interfaces are released before
    // CoUninitialize runs.
    explicit ComScope(DWORD model = COINIT_APARTMENTTHREADED) : m_hr(::CoInitializeEx(nullptr, model)) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope()
    {
        // S_FALSE, meaning COM was already initialised on this thread, also counts as success and
        // needs its own CoUninitialize. RPC_E_CHANGED_MODE is a failure and must not be balanced.
        if (SUCCEEDED(m_hr))
            ::CoUninitialize();
    }
    bool ok() const { return SUCCEEDED(m_hr); }

private:
    HRESULT m_hr;
};

} // namespace zrx
