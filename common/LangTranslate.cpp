// Applying language tables to menus and dialogs.
#include "common/Language.h"

#include <algorithm>

namespace zrx {
namespace {

// The item's whole text, however long: a long item must not lose its "(&X)".
bool ReadMenuItem(HMENU menu, UINT position, std::wstring& text, UINT& id, HMENU& popup, UINT& type)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
    if (!::GetMenuItemInfoW(menu, position, TRUE, &info))
        return false;
    id = info.wID;
    popup = info.hSubMenu;
    type = info.fType;
    text.clear();
    if (info.cch > 0) {
        std::wstring buffer(info.cch + 1, L'\0');
        info.dwTypeData = buffer.data();
        info.cch = static_cast<UINT>(buffer.size());
        info.fMask = MIIM_STRING;
        if (::GetMenuItemInfoW(menu, position, TRUE, &info))
            text.assign(buffer.data(), std::min<size_t>(info.cch, buffer.size() - 1));
    }
    return true;
}

void SetMenuItemText(HMENU menu, UINT position, const std::wstring& text)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<wchar_t*>(text.c_str());
    ::SetMenuItemInfoW(menu, position, TRUE, &info);
}

// Each item's key is its parent's key plus its own mnemonic; an item without one hands the
// parent's key on unchanged. On the bar the "parent's key" is the item's position.
void TranslateItems(HMENU menu, LangTable* table, const std::wstring* parentKey, int depth)
{
    // Menus are trees; the bound only guards against a menu that contains itself.
    if (depth > 16)
        return;
    int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        std::wstring text;
        UINT id = 0;
        HMENU popup = nullptr;
        UINT type = 0;
        if (!ReadMenuItem(menu, static_cast<UINT>(position), text, id, popup, type))
            continue;
        if (type & MFT_SEPARATOR)
            continue;
        std::wstring key = parentKey ? *parentKey : std::to_wstring(position);
        if (wchar_t mnemonic = MenuMnemonic(text)) {
            key += mnemonic;
            if (LangEntry* entry = FindLangEntry(table, key.c_str())) {
                entry->number = static_cast<int>(id);
                SetMenuItemText(menu, static_cast<UINT>(position), entry->value);
            }
        }
        if (popup)
            TranslateItems(popup, table, &key, depth + 1);
    }
}

bool IsDigitText(const std::wstring& text) { return !text.empty() && text[0] >= L'0' && text[0] <= L'9'; }

// Decimal digits up to the first other character; held within the range of control ids.
int ControlId(const std::wstring& text)
{
    long long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            break;
        value = value * 10 + (c - L'0');
        if (value > 0xFFFF)
            return -1;
    }
    return static_cast<int>(value);
}

bool EqualNoCase(const std::wstring& a, const wchar_t* b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

void SetButtonText(LangTable* section, HWND dialog, int id, const wchar_t* key)
{
    HWND button = ::GetDlgItem(dialog, id);
    if (!button)
        return;
    LangEntry* entry = FindLangEntry(section, key);
    if (!entry)
        entry = FindLangEntry(CommonTable(), key);
    if (entry)
        ::SetWindowTextW(button, entry->value.c_str());
}

} // namespace

void TranslateMenu(HMENU menu, LangTable* table)
{
    if (!menu || !table)
        return;
    TranslateItems(menu, table, nullptr, 0);
}

void TranslateDialog(LangTable* section, HWND dialog, std::wstring* caption)
{
    if (!dialog)
        return;
    if (section) {
        for (const LangEntry& entry : section->entries) {
            if (EqualNoCase(entry.key, L"title")) {
                ::SetWindowTextW(dialog, entry.value.c_str());
                if (caption)
                    *caption = entry.value;
            } else if (IsDigitText(entry.key)) {
                int id = ControlId(entry.key);
                if (HWND control = id >= 0 ? ::GetDlgItem(dialog, id) : nullptr)
                    ::SetWindowTextW(control, entry.value.c_str());
            }
        }
    }
    SetButtonText(section, dialog, IDOK, L"ok");
    SetButtonText(section, dialog, IDCANCEL, L"cancel");
}

} // namespace zrx
