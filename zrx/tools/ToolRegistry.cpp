/*
 * Keeps the tool table in step with the tool folders on disk, the command bar and the Tool menu.
 * Loading reads the folders' tool.ini files into records, adds their icons to the bar's image
 * lists and sorts by level; applying a list file then gives the listed records a command id, a
 * button and a menu item. The table, image lists and menu bitmaps are shared, so the public load,
 * apply and unload calls hand their work to RunWhenNoToolCall, and the functions ending in Now
 * expect to run inside it. Old buttons must go before a list is applied, because applying only
 * adds.
 */
#include "zrx/tools/ToolRegistry.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cwctype>
#include <map>

#include "common/Format.h"
#include "common/Language.h"
#include "common/LongPath.h"
#include "zrx/browse/BandTable.h"
#include "zrx/browse/Bands.h"
#include "zrx/browse/ImageSet.h"
#include "zrx/browse/ImageSetMenuBitmap.h"
#include "zrx/core/App.h"
#include "zrx/core/IniFile.h"
#include "zrx/core/MainWindow.h"
#include "zrx/tools/CommandVariables.h"
#include "zrx/tools/ToolHost.h"

namespace zrx {
namespace {

constexpr size_t kToolNameChars = 31;
constexpr int kToolMenuPosition = 4;
constexpr int kEmptyBarWidth = 24;
// Under this code page WriteToolSettings writes no local title, and the tool's plain title serves.
constexpr UINT kLocalTitleFreeCodePage = 437;

MenuBitmapCache g_menuBitmaps(kStripMaskColor);
// Images each list held before the tools added theirs: a reload starts again from there.
std::map<HIMAGELIST, int> g_stripImages;

ToolPlaces DefaultPlaces() { return ToolPlaces{CommandBarWindow, MainMenu, MainRebar}; }

// An unset place gives a null handle. The users of bar, menu and rebar test for null, so the
// registry also works with some of them absent.
template <typename T>
T CallPlace(const std::function<T()>& place)
{
    return place ? place() : T{};
}

HWND Bar() { return CallPlace(ToolPlaceLinks().bar); }

HMENU ToolMenu()
{
    HMENU menu = CallPlace(ToolPlaceLinks().menu);
    return menu ? ::GetSubMenu(menu, kToolMenuPosition) : nullptr;
}

// Without a bar the answer is null, which callers take as "no such image list".
HIMAGELIST BarImages(HWND bar, UINT message)
{
    return bar ? reinterpret_cast<HIMAGELIST>(::SendMessageW(bar, message, 0, 0)) : nullptr;
}

// The tool image list and its second list (the bar's list for disabled buttons, when it has one).
std::array<HIMAGELIST, 2> ToolImageLists()
{
    HWND bar = Bar();
    return {BarImages(bar, TB_GETIMAGELIST), BarImages(bar, TB_GETDISABLEDIMAGELIST)};
}

// Takes away the images tools added before, so a reload does not grow the lists.
void TrimToolImages()
{
    for (HIMAGELIST list : ToolImageLists()) {
        if (!list)
            continue;
        // The first time a list is seen its image count is noted as the base, and try_emplace
        // leaves that number alone later. With a base of 40 and six tool icons added, the count is
        // 46 and indices 45 down to 40 are removed. Going from the end keeps the remaining indices
        // valid.
        auto [entry, added] = g_stripImages.try_emplace(list, ImageList_GetImageCount(list));
        for (int i = ImageList_GetImageCount(list); i > entry->second; --i)
            ImageList_Remove(list, i - 1);
    }
    // The cached menu bitmaps are looked up by image index, and the next load gives the same
    // indices to other icons.
    g_menuBitmaps.Clear();
}

// Answers the icon's index in the first list, or 0 for "no icon". The image list copies the icon,
// so the caller still owns the one passed in.
int AddIcon(HICON icon)
{
    std::array<HIMAGELIST, 2> lists = ToolImageLists();
    if (!icon || !lists[0])
        return 0;
    int index = ImageList_ReplaceIcon(lists[0], -1, icon);
    if (index < 0)
        return 0;
    // The bar uses one index for both lists, so the list for disabled buttons must receive the
    // image as well to stay in step.
    if (lists[1])
        ImageList_ReplaceIcon(lists[1], -1, icon);
    return index;
}

bool AllDigits(const std::wstring& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool HasExtension(const std::wstring& path, const wchar_t* extension)
{
    size_t n = wcslen(extension);
    return path.size() >= n && ::CompareStringOrdinal(path.c_str() + path.size() - n, static_cast<int>(n), extension,
                                                      static_cast<int>(n), TRUE) == CSTR_EQUAL;
}

// Tries the sources in order: a plain number, then an icon or bitmap file, and the program's own
// icon only when the setting is empty. 0 means no icon.
int LoadToolIcon(const ToolRecord& record)
{
    if (AllDigits(record.icon))
        return static_cast<int>(std::min<unsigned long>(wcstoul(record.icon.c_str(), nullptr, 10), INT_MAX));
    if (!record.icon.empty()) {
        std::wstring file = ExpandCommandVariables(record.icon);
        if (HasExtension(file, L".ico")) {
            UniqueIcon icon(static_cast<HICON>(::LoadImageW(nullptr, file.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE)));
            return AddIcon(icon.get());
        }
        if (HasExtension(file, L".bmp")) {
            std::array<HIMAGELIST, 2> lists = ToolImageLists();
            UniqueBitmap bitmap(static_cast<HBITMAP>(
                ::LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 16, 16, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
            if (!bitmap || !lists[0])
                return 0;
            int index = ImageList_AddMasked(lists[0], bitmap.get(), kStripMaskColor);
            if (index < 0)
                return 0;
            if (lists[1]) {
                // ImageList_AddMasked may alter the masked pixels of the bitmap it is given, so
                // the second list gets the finished image read back from the first and not the
                // bitmap again.
                UniqueIcon copy(ImageList_GetIcon(lists[0], index, ILD_NORMAL));
                ImageList_ReplaceIcon(lists[1], -1, copy.get());
            }
            return index;
        }
        // A file named in the setting but of another type gives no icon; the program's icon is not
        // used in its place.
        return 0;
    }
    std::wstring program = ResolveToolProgram(record);
    if (program.empty())
        return 0;
    SHFILEINFOW info{};
    if (!::SHGetFileInfoW(program.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON))
        return 0;
    // The shell hands over a new icon that the caller must destroy, hence the owning wrapper;
    // AddIcon has made its copy by then.
    UniqueIcon icon(info.hIcon);
    return AddIcon(icon.get());
}

std::wstring LanguageFileIn(const std::wstring& folder) { return folder + Format(L"Tool_%u.ini", LanguageCodePage()); }

// Reads one tool folder into `record`; false when it is not a tool.
bool ReadTool(const std::wstring& toolFolder, const std::wstring& folderName, ToolRecord& record)
{
    // The table holds 31 characters: a longer folder name could be neither found nor placed.
    if (folderName.size() > kToolNameChars)
        return false;
    std::wstring folder = toolFolder + folderName + L"\\";
    std::wstring settings = folder + L"tool.ini";
    // Set before the path and the icon setting are expanded. Otherwise they would be expanded with
    // the folder of the tool read before this one.
    SetCommandVariable(kVarThis, folder);
    std::wstring name = IniReadString(settings, L"APPLICATION", L"name", L"", kToolNameChars);
    if (name.empty())
        return false;
    std::wstring path = ReadToolText(settings, L"EXECUTE", L"path");
    if (path.empty())
        return false;
    // The slot is touched only after name and path have been found, so a rejected folder leaves it
    // blank for the next one.
    record = ToolRecord{};
    record.program = ExpandCommandVariables(path);
    record.path = path;
    record.settingsFile = settings;
    record.languageFile = LanguageFileIn(folder);
    record.name = name;
    record.folderName = folderName;
    record.tips = IniReadString(settings, L"APPLICATION", L"tips", L"", kToolNameChars);
    std::optional<std::wstring> local = IniReadStringIfPresent(record.languageFile, L"APPLICATION", L"tips", kToolNameChars);
    // A missing or an empty local title falls back to the general one, so the button and menu text
    // come from `tips` then.
    record.localTips = local && !local->empty() ? *local : record.tips;
    record.commandLine = ReadToolText(settings, L"EXECUTE", L"cmdline");
    ReadKeyPair(L"EXECUTE", L"shortcutkey", record.shortcutKey, settings);
    record.shortcutLevel = IniReadInt(settings, L"APPLICATION", L"shortcutlevel", 0);
    record.icon = ReadToolText(settings, L"APPLICATION", L"icon");
    // Comes after the fields above, since it reads record.icon and passes the record on to find
    // the program.
    record.iconIndex = LoadToolIcon(record);
    std::wstring program = ResolveToolProgram(record);
    if (!program.empty())
        record.version = ReadVersionStrings(program);
    return true;
}

// The right edge of the last button is the width of all of them; a bar without buttons keeps a
// small width so its band does not collapse.
int BarWidth(HWND bar)
{
    int count = static_cast<int>(::SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    RECT rect{};
    if (count > 0 && ::SendMessageW(bar, TB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&rect)))
        return rect.right;
    return kEmptyBarWidth;
}

// Band 801 as wide as the command bar's buttons.
void FitCommandBand(HWND bar)
{
    HWND rebar = CallPlace(ToolPlaceLinks().rebar);
    if (!rebar || !bar)
        return;
    int index = static_cast<int>(::SendMessageW(rebar, RB_IDTOINDEX, kBandCommand, 0));
    if (index < 0)
        return;
    int width = BarWidth(bar);
    REBARBANDINFOW info{};
    info.cbSize = sizeof info;
    // The child sizes are read first because setting them below writes the whole group at once.
    // Without this the band's child heights would be overwritten with zeros.
    info.fMask = RBBIM_CHILDSIZE;
    ::SendMessageW(rebar, RB_GETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    info.fMask = RBBIM_SIZE | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
    info.cx = info.cxMinChild = info.cxIdeal = static_cast<UINT>(width);
    ::SendMessageW(rebar, RB_SETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    ::RedrawWindow(rebar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool SameFolderName(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

void LoadToolsNow(const std::wstring& toolFolder);
void ApplyToolListNow(const std::wstring& listFile);

// Empties the bar completely, deleting by position whatever buttons are there, while the menu
// loses just the ids of the tool range. The command ids are cleared too, so the table agrees that
// nothing is placed.
void RemoveFromBar()
{
    HWND bar = Bar();
    HMENU menu = ToolMenu();
    ToolTable& table = Tools();
    // Buttons and menu items from the last to the first.
    for (UINT id = kFirstToolCommand + kToolCapacity; id-- > kFirstToolCommand;)
        if (menu)
            ::DeleteMenu(menu, id, MF_BYCOMMAND);
    if (bar) {
        for (int i = static_cast<int>(::SendMessageW(bar, TB_BUTTONCOUNT, 0, 0)); i-- > 0;)
            ::SendMessageW(bar, TB_DELETEBUTTON, static_cast<WPARAM>(i), 0);
        FitCommandBand(bar);
    }
    for (ToolRecord& record : table.records)
        record.commandId = 0;
}

// Goes over the whole array rather than the first `count` records. The records themselves stay, so
// the table remains readable after an unload.
void UnloadToolsNow(bool removeFromBar)
{
    ToolTable& table = Tools();
    for (ToolRecord& record : table.records)
        UnloadToolModule(record);
    if (removeFromBar)
        RemoveFromBar();
}

// With no tool found the list file is not read; loading has already taken away any buttons placed
// before.
void LoadToolListNow()
{
    std::wstring toolFolder = App().paths.programFolder + L"Tool\\";
    LoadToolsNow(toolFolder);
    if (Tools().count > 0)
        ApplyToolListNow(toolFolder + L"UseTool.list");
}

void LoadToolsNow(const std::wstring& toolFolder)
{
    ToolTable& table = Tools();
    // The records are about to be replaced: nothing of the old table may stay loaded or placed.
    bool placed = std::any_of(table.records.begin(), table.records.end(), [](const ToolRecord& r) { return r.commandId; });
    // The bar is emptied only if some tool was on it, and this happens while the records still
    // exist, since unloading needs them.
    UnloadToolsNow(placed);
    table.count = 0;
    for (ToolRecord& record : table.records)
        record = ToolRecord{};
    // Must come before the folders are read: reading adds icons, and those would be removed again
    // with the old ones.
    TrimToolImages();

    WIN32_FIND_DATAW found{};
    UniqueFind find(::FindFirstFileW(LongPath(toolFolder + L"*").c_str(), &found));
    if (!find)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        std::wstring name = found.cFileName;
        // Folders starting with an underscore hold deleted tools, which is how RetireToolFolder
        // takes a tool out of the table.
        if (name == L"." || name == L".." || name[0] == L'_')
            continue;
        // The next free slot is filled in place and counts only when the folder proves to be a
        // tool. The loop condition stops at kToolCapacity, so the index stays inside the array.
        if (ReadTool(toolFolder, name, table.records[table.count]))
            ++table.count;
    } while (table.count < kToolCapacity && ::FindNextFileW(find.get(), &found));

    // Stable exchange sort by level: equal levels keep the folders' order.
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int i = 0; i + 1 < table.count; ++i) {
            // Only a strictly greater level is exchanged. Levels 2, 0, 2 become 0, 2, 2 with the
            // first of the two 2s still ahead of the other.
            if (table.records[i].shortcutLevel > table.records[i + 1].shortcutLevel) {
                std::swap(table.records[i], table.records[i + 1]);
                exchanged = true;
            }
        }
    }
}

// Goes through the lines of the file in order and places the tools that have a record. It deletes
// no button or menu item, so the caller must have emptied the bar first.
void ApplyToolListNow(const std::wstring& listFile)
{
    ToolTable& table = Tools();
    for (ToolRecord& record : table.records)
        record.commandId = 0;
    HWND bar = Bar();
    HMENU menu = ToolMenu();
    HIMAGELIST images = ToolImageLists()[0];
    if (bar) {
        // Titles become tips rather than button text.
        DWORD style = static_cast<DWORD>(::SendMessageW(bar, TB_GETEXTENDEDSTYLE, 0, 0));
        ::SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, style | TBSTYLE_EX_MIXEDBUTTONS);
    }
    int placed = 0;
    for (const std::wstring& line : ReadToolList(listFile)) {
        if (placed >= kPlacedToolLimit)
            break;
        auto found = std::find_if(table.records.begin(), table.records.begin() + table.count,
                                  [&](const ToolRecord& r) { return SameFolderName(r.folderName, line); });
        // A line naming a tool already placed would leave a button no record answers to.
        if (found == table.records.begin() + table.count || found->commandId != 0)
            continue;
        ToolRecord& record = *found;
        // Ids follow the number of tools placed so far, not the line number, so skipped lines
        // leave no gap. The third tool placed gets kFirstToolCommand + 2 and a menu text ending in
        // "(&2)", which makes 2 its access key.
        const UINT id = kFirstToolCommand + static_cast<UINT>(placed);
        TBBUTTON button{};
        button.iBitmap = record.iconIndex > 0 ? record.iconIndex : I_IMAGENONE;
        button.idCommand = static_cast<int>(id);
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
        button.iString = reinterpret_cast<INT_PTR>(record.localTips.c_str());
        // Without a bar, or when the button is refused, the tool counts as not placed: its command
        // id stays 0, it gets no menu item, and the next line takes the number.
        if (!bar || !::SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button)))
            continue;
        record.commandId = id;
        if (menu) {
            std::wstring text = Format(L"%ls(&%d)", record.localTips.c_str(), placed);
            ::AppendMenuW(menu, MF_STRING, id, text.c_str());
            if (images && record.iconIndex > 0) {
                MENUITEMINFOW item{sizeof item};
                item.fMask = MIIM_BITMAP;
                // The bitmap stays with the cache, since a menu does not free the bitmaps of its
                // items. A reload removes the menu items before the cache is cleared.
                item.hbmpItem = g_menuBitmaps.Get(images, record.iconIndex);
                if (item.hbmpItem)
                    ::SetMenuItemInfoW(menu, id, FALSE, &item);
            }
        }
        ++placed;
        FitCommandBand(bar);
    }
}

} // namespace

// The links are kept in one static object that callers may change to point the registry at other
// windows; ResetToolPlaceLinks restores the program's own.
ToolPlaces& ToolPlaceLinks()
{
    static ToolPlaces places = DefaultPlaces();
    return places;
}

void ResetToolPlaceLinks() { ToolPlaceLinks() = DefaultPlaces(); }

HookList<void()>& ToolsReloaded()
{
    static HookList<void()> hooks;
    return hooks;
}

// Every change of the table waits until no tool call is in progress: a DLL is never freed or its
// record replaced under a call that has not returned.
void LoadTools(const std::wstring& toolFolder)
{
    // The path is captured by value, because work that has been put off may run after the caller's
    // string is gone.
    RunWhenNoToolCall([toolFolder] { LoadToolsNow(toolFolder); });
}

void ApplyToolList(const std::wstring& listFile)
{
    RunWhenNoToolCall([listFile] { ApplyToolListNow(listFile); });
}

void LoadToolList()
{
    RunWhenNoToolCall(LoadToolListNow);
}

void UnloadTools(bool removeFromBar)
{
    RunWhenNoToolCall([removeFromBar] { UnloadToolsNow(removeFromBar); });
}

void ReloadTools()
{
    // The whole reload is one piece of work, so no tool call can come between emptying the table
    // and filling it. The hooks run last and find the new table and bar.
    RunWhenNoToolCall([] {
        UnloadToolsNow(true);
        UnloadToolsNow(false);
        LoadToolListNow();
        ToolsReloaded().Call();
    });
}

std::wstring ToolSettingsPath(const ToolRecord& record)
{
    return App().paths.programFolder + L"Tool\\" + record.folderName + L"\\" + L"tool.ini";
}

bool WriteToolSettings(const ToolEditBuffer& buffer)
{
    std::wstring folder = App().paths.programFolder + L"Tool\\" + buffer.name + L"\\";
    // An existing tool brings its own file paths, so a changed name is still written to the folder
    // it lives in. A new tool has none, and they are built from its name.
    std::wstring settings = buffer.settingsFile.empty() ? folder + L"tool.ini" : buffer.settingsFile;
    std::wstring language = buffer.languageFile.empty() ? LanguageFileIn(folder) : buffer.languageFile;
    bool ok = IniWriteString(settings, L"APPLICATION", L"name", buffer.name);
    // The write stands before "&& ok" so that it is made even after an earlier failure; one failed
    // key does not keep the others from being saved, yet the result still reports it.
    ok = IniWriteString(settings, L"APPLICATION", L"tips", buffer.tips) && ok;
    ok = WriteToolText(settings, L"APPLICATION", L"icon", buffer.icon) && ok;
    ok = WriteToolText(settings, L"EXECUTE", L"path", buffer.path) && ok;
    ok = WriteToolText(settings, L"EXECUTE", L"cmdline", buffer.commandLine) && ok;
    WriteKeyPair(L"EXECUTE", L"shortcutkey", buffer.shortcutKey, settings);
    if (LanguageCodePage() != kLocalTitleFreeCodePage)
        ok = IniWriteString(language, L"APPLICATION", L"tips", buffer.localTips) && ok;
    return ok;
}

void SwapTools(int a, int b, bool write)
{
    ToolTable& table = Tools();
    if (a < 0 || b < 0 || a >= table.count || b >= table.count || a == b)
        return;
    // A call in progress holds its record by place.
    if (ToolTableHeld())
        return;
    std::swap(table.records[a], table.records[b]);
    // The levels are exchanged back, so they stay with the positions while the tools move. With A
    // at level 2 and B at level 5, the swap leaves B first with 2 and A second with 5, and sorting
    // by level gives the new order again.
    std::swap(table.records[a].shortcutLevel, table.records[b].shortcutLevel);
    if (!write)
        return;
    // Equal levels would fall back to the folders' order at the next start and undo the move:
    // the levels are made strictly ascending, and every one that changed is written.
    std::vector<bool> changed(static_cast<size_t>(table.count), false);
    changed[static_cast<size_t>(a)] = changed[static_cast<size_t>(b)] = true;
    if (table.records[a].shortcutLevel == table.records[b].shortcutLevel) {
        // Each level not above the one before it is raised to one more. Levels 0, 0, 3 become 0,
        // 1, 3: the second is marked as changed, and the third is left alone because it is already
        // higher.
        for (int i = 1; i < table.count; ++i) {
            int& level = table.records[i].shortcutLevel;
            if (level <= table.records[i - 1].shortcutLevel) {
                level = table.records[i - 1].shortcutLevel + 1;
                changed[static_cast<size_t>(i)] = true;
            }
        }
    }
    for (int i = 0; i < table.count; ++i)
        if (changed[static_cast<size_t>(i)])
            IniWriteInt(ToolSettingsPath(table.records[i]), L"APPLICATION", L"shortcutlevel", table.records[i].shortcutLevel);
}

} // namespace zrx
