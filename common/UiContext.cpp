/*
 * Keeps one set of dialog settings per module and registers the kit's window classes. Both the
 * settings and the list of class names are function-local statics, built on first use, so callers
 * need no set-up order. A name enters the list only after RegisterClassExW succeeds, and
 * UnregisterKitClasses later walks that list.
 */
#include "common/UiContext.h"

#include <vector>

namespace zrx {

UiContext& Ui()
{
    static UiContext context;
    return context;
}

HFONT UiNormalFont()
{
    if (Ui().normalFont)
        return Ui().normalFont;
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

namespace {
std::vector<std::wstring>& RegisteredClasses()
{
    static std::vector<std::wstring> names;
    return names;
}
} // namespace

HINSTANCE KitModule()
{
    // The function's own address identifies the module it is linked into, be it program or DLL.
    // The reference count stays unchanged, so no FreeLibrary is owed.
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&KitModule), &module);
    return module;
}

bool RegisterKitClass(WNDCLASSEXW& windowClass)
{
    windowClass.cbSize = sizeof windowClass;
    windowClass.hInstance = KitModule();
    WNDCLASSEXW existing{sizeof existing};
    // A class found here counts as success but is not listed, so a name is never recorded twice.
    if (::GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing))
        return true;
    if (!::RegisterClassExW(&windowClass))
        return false;
    RegisteredClasses().emplace_back(windowClass.lpszClassName);
    return true;
}

bool RegisterKitPanelClass(const wchar_t* className, WNDPROC procedure, UINT style)
{
    WNDCLASSEXW wc{sizeof wc};
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    return RegisterKitClass(wc);
}

void UnregisterKitClasses()
{
    // Windows refuses to unregister a class that still has windows, so destroy those first; the
    // list is emptied regardless.
    for (const std::wstring& name : RegisteredClasses())
        ::UnregisterClassW(name.c_str(), KitModule());
    RegisteredClasses().clear();
}

LookColours EditLookColours(bool readOnly)
{
    // A read-only field marks its selection in black so that it does not look editable.
    return {kNoColour, RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255),
            readOnly ? RGB(0, 0, 0) : Ui().selectionColour};
}

LookColours ComboLookColours()
{
    return {RGB(0xF0, 0xF0, 0xF0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), Ui().selectionColour};
}

} // namespace zrx
