// The file list inside the real main window: list requests for fixture folders, read back from
// the list view the way the user sees it.
#include "zrx/browse/FilePane.h"

#include "common/LongPath.h"
#include "support/ListWindowHarness.h"
#include "testkit/TestKit.h"
#include "zrx/browse/BrowseLinks.h"
#include "zrx/browse/BusyFlags.h"
#include "zrx/browse/DirectoryListing.h"
#include "zrx/browse/ListRequest.h"
#include "zrx/core/App.h"
#include "zrx/browse/RootRecord.h"
#include "zrx/core/CommandIds.h"
#include "zrx/core/CommandStates.h"
#include "zrx/core/MainLoop.h"
#include "zrx/core/PumpingOperation.h"
#include "zrx/core/Settings.h"
#include "zrx/core/StatusBar.h"
#include "zrx/options/ColorTable.h"
#include "zrx/options/Fonts.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace zrx {
namespace {

using Names = std::vector<std::wstring>;

// File times count in units of 100 ns, so one minute is 600,000,000. A larger argument gives a
// later time, which is what the sorting by time relies on.
uint64_t Minutes(int minutes) { return 133000000000000000ull + uint64_t(minutes) * 600000000ull; }

// The time is set after the content, since writing the bytes would stamp the file with the present
// time. Attributes come last, and 0 leaves those that creation gave the file.
void MakeFile(const std::wstring& path, size_t size, int minutes, DWORD attributes = 0)
{
    ASSERT_TRUE(test::WriteFileBytes(path, std::string(size, 'x')));
    HANDLE file = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    uint64_t raw = Minutes(minutes);
    FILETIME time{static_cast<DWORD>(raw), static_cast<DWORD>(raw >> 32)};
    ::SetFileTime(file, nullptr, nullptr, &time);
    ::CloseHandle(file);
    if (attributes)
        ::SetFileAttributesW(path.c_str(), attributes);
}

void MakeFolder(const std::wstring& path, int minutes)
{
    ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr));
    // A directory can be opened with CreateFileW only with FILE_FLAG_BACKUP_SEMANTICS. The handle
    // is needed to give the folder a known time after its creation.
    HANDLE folder = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    uint64_t raw = Minutes(minutes);
    FILETIME time{static_cast<DWORD>(raw), static_cast<DWORD>(raw >> 32)};
    ::SetFileTime(folder, nullptr, nullptr, &time);
    ::CloseHandle(folder);
}

// Fails a chosen folder, makes up a large one in memory, passes the rest to the real lister.
class FailingLister : public FileSystemLister {
public:
    std::wstring failing;
    std::wstring large;
    size_t largeCount = 100000;
    // Records handed out in the latest listing of the large folder, including the one at which the
    // callback asked to stop. A value below largeCount therefore shows that the listing was cut
    // short.
    size_t yielded = 0;
    // Runs before anything is read, even for a folder that is about to fail. Tests use it to post
    // messages that arrive while the listing is under way.
    std::function<void(const std::wstring&)> onList;
    bool List(const std::wstring& folder, bool foldersOnly, const std::function<bool(const FindRecord&)>& each) override
    {
        if (onList)
            onList(folder);
        if (!failing.empty() && SameFolder(folder, failing))
            return false;
        if (!large.empty() && SameFolder(folder, large)) {
            yielded = 0;
            for (size_t i = 0; i < largeCount; ++i) {
                FindRecord record;
                record.name = L"s" + std::to_wstring(i) + L".dat";
                record.attributes = FILE_ATTRIBUTE_ARCHIVE;
                ++yielded;
                // The callback returning false ends the listing early. That still counts as
                // success, so a cancelled folder is not mistaken for one that cannot be read.
                if (!each(record))
                    break;
            }
            return true;
        }
        return FileSystemLister::List(folder, foldersOnly, each);
    }
};

// Runs the real main window on a fixture of four folders and five files. SetUp fixes the settings
// that affect order and visibility, because they are shared by the whole process and another test
// may have changed them. In order 0x11 the items are Alpha, beta, gamma9, gamma10, a.doc, b.txt,
// c.txt, e.profile and README, and the tests below use these positions 0 to 8.
class FileListGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<test::ListWindowHarness>(settings.path());
        ASSERT_TRUE(harness->Ok());
        // The high digit of the sort mode picks the key: 1 name, 2 extension, 3 size, 4 time. The
        // low digit is 1 for ascending and 2 for descending.
        Settings().sortmode = 0x11;
        // Compares digits within names as numbers, which puts gamma9 before gamma10.
        Settings().intelisort = 1;
        Settings().viewtype = 0x20000006;
        Settings().viewitem = 15;
        // Folders and files whose orders differ under every key.
        MakeFolder(fixture / L"beta", 7);
        MakeFolder(fixture / L"Alpha", 9);
        MakeFolder(fixture / L"gamma10", 6);
        MakeFolder(fixture / L"gamma9", 8);
        MakeFile(fixture / L"b.txt", 300, 3);
        MakeFile(fixture / L"a.doc", 100, 5);
        MakeFile(fixture / L"c.txt", 100, 1);
        MakeFile(fixture / L"README", 50, 2);
        MakeFile(fixture / L"e.profile", 5, 4);
    }
    void TearDown() override
    {
        // The window goes first, so nothing can ask for a listing while the lister is put back to
        // the default. A test's own lister would otherwise stay in use for the tests that follow.
        harness.reset();
        SetLister(nullptr);
        Settings().sortmode = 0x21;
    }
    Names Items() { return harness->Items(); }

    test::TempDir settings{L"filelistsettings"};
    test::TempDir fixture{L"filelistfixture"};
    std::unique_ptr<test::ListWindowHarness> harness;
};

TEST_F(FileListGuiTest, EntriesInTheRightOrderForEverySortCommand)
{
    ASSERT_TRUE(harness->ListAndWait(fixture.path()));
    EXPECT_EQ(FileListFolder(), fixture.path());
    EXPECT_EQ(Items(), (Names{L"Alpha", L"beta", L"gamma9", L"gamma10", L"a.doc", L"b.txt", L"c.txt", L"e.profile",
                              L"README"}));
    // Folders stay ahead of files in both directions. By extension and size the folders are
    // ordered by name, by time they use their own times. Equal files fall back to the name: a.doc
    // and c.txt both have 100 bytes, so 0x31 puts a.doc first, and 0x32 reverses the tie as well.
    const std::pair<uint32_t, Names> cases[] = {
        {0x12, {L"gamma10", L"gamma9", L"beta", L"Alpha", L"README", L"e.profile", L"c.txt", L"b.txt", L"a.doc"}},
        {0x21, {L"Alpha", L"beta", L"gamma9", L"gamma10", L"README", L"a.doc", L"e.profile", L"b.txt", L"c.txt"}},
        {0x22, {L"gamma10", L"gamma9", L"beta", L"Alpha", L"c.txt", L"b.txt", L"e.profile", L"a.doc", L"README"}},
        {0x31, {L"Alpha", L"beta", L"gamma9", L"gamma10", L"e.profile", L"README", L"a.doc", L"c.txt", L"b.txt"}},
        {0x32, {L"gamma10", L"gamma9", L"beta", L"Alpha", L"b.txt", L"c.txt", L"a.doc", L"README", L"e.profile"}},
        {0x41, {L"gamma10", L"beta", L"gamma9", L"Alpha", L"c.txt", L"README", L"b.txt", L"e.profile", L"a.doc"}},
        {0x42, {L"Alpha", L"gamma9", L"beta", L"gamma10", L"a.doc", L"e.profile", L"b.txt", L"README", L"c.txt"}},
    };
    for (const auto& [mode, expected] : cases) {
        ASSERT_TRUE(harness->ResortAndWait(mode));
        EXPECT_EQ(Settings().sortmode, mode);
        EXPECT_EQ(Items(), expected) << std::hex << mode;
    }
    // No key: the file system's order; descending reverses it. The same folder needs no rescan.
    ASSERT_TRUE(harness->ResortAndWait(0x01));
    // The order on disk is not known in advance, so it is read here and the next mode is compared
    // with its reverse.
    Names unsorted = Items();
    ASSERT_EQ(unsorted.size(), 9u);
    ASSERT_TRUE(harness->ResortAndWait(0x02));
    EXPECT_EQ(Items(), Names(unsorted.rbegin(), unsorted.rend()));

    // A re-sort keeps the cursor on its entry.
    ASSERT_TRUE(harness->ResortAndWait(0x11));
    SetFileListCursor(6);  // c.txt
    ASSERT_TRUE(harness->ResortAndWait(0x32));
    // The entry moves from position 6 to 5: in 0x32 the four folders and b.txt with 300 bytes come
    // before it. A cursor kept by index would now stand on a.doc.
    ASSERT_GE(FileListCursor(), 0);
    EXPECT_EQ(Items()[static_cast<size_t>(FileListCursor())], L"c.txt");
    // Four folders and five files.
    EXPECT_EQ(StatusPartText(1), L"4  5  ");
}

TEST_F(FileListGuiTest, HiddenAndSystemEntriesFollowTheViewCommands)
{
    MakeFile(fixture / L"secret.txt", 1, 1, FILE_ATTRIBUTE_HIDDEN);
    MakeFile(fixture / L"os.sys", 1, 1, FILE_ATTRIBUTE_SYSTEM);
    ASSERT_TRUE(harness->ListAndWait(fixture.path()));
    // Reads the items anew on each call, since the commands below change what is shown.
    auto has = [&](const wchar_t* name) {
        Names items = Items();
        return std::find(items.begin(), items.end(), name) != items.end();
    };
    EXPECT_TRUE(has(L"secret.txt"));
    EXPECT_TRUE(has(L"os.sys"));
    // The two extra files raise the count from 5 to 7, so they are counted while visible.
    EXPECT_EQ(StatusPartText(1), L"4  7  ");

    ::SendMessageW(harness->Window(), WM_COMMAND, IDM_VIEW_HIDDEN, 0);
    // The command posts a redisplay instead of doing it at once, so the requests must be worked
    // off before the items are read.
    ASSERT_TRUE(harness->WaitForRequests());
    EXPECT_FALSE(has(L"secret.txt"));
    EXPECT_TRUE(has(L"os.sys"));
    EXPECT_EQ(StatusPartText(1), L"4  6  ");  // still scanned, not counted

    ::SendMessageW(harness->Window(), WM_COMMAND, IDM_VIEW_SYSTEM, 0);
    ASSERT_TRUE(harness->WaitForRequests());
    EXPECT_FALSE(has(L"os.sys"));
    EXPECT_EQ(Items().size(), 9u);

    ::SendMessageW(harness->Window(), WM_COMMAND, IDM_VIEW_HIDDEN, 0);
    ::SendMessageW(harness->Window(), WM_COMMAND, IDM_VIEW_SYSTEM, 0);
    ASSERT_TRUE(harness->WaitForRequests());
    EXPECT_TRUE(has(L"secret.txt"));
    EXPECT_TRUE(has(L"os.sys"));
    // Each command flips one bit of the view type, so two uses of both lead back to the starting
    // value.
    EXPECT_EQ(Settings().viewtype, 0x20000006u);
}

TEST_F(FileListGuiTest, ASecondRequestCancelsTheFirstAndACloseWaitsForTheListing)
{
    // A folder large enough that its listing pumps messages many times.
    auto lister = std::make_shared<FailingLister>();
    // This path does not have to exist, because the lister makes up its entries in memory.
    lister->large = L"C:\\large\\";
    Names order;
    // Posting from inside the listing makes the order certain: the second request is in the queue
    // before the first record is handed out. It then has to be noticed while the first listing
    // pumps messages.
    lister->onList = [&](const std::wstring& folder) {
        order.push_back(folder);
        // The second request arrives while the first one is being read.
        if (SameFolder(folder, lister->large))
            PostListRequest(harness->Window(), fixture.path(), FILE_ATTRIBUTE_DIRECTORY);
    };
    SetLister(lister);
    // The wait covers the nested request too, so the list already shows the fixture folder when it
    // returns.
    ASSERT_TRUE(harness->ListAndWait(lister->large));
    EXPECT_LT(lister->yielded, lister->largeCount);  // the first listing stopped early
    EXPECT_EQ(FileListFolder(), fixture.path());
    EXPECT_EQ(Items().size(), 9u);
    EXPECT_EQ(CurrentFileList().Count(), 9u);
    // One call for each folder: the cancelled listing is not taken up again later.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_TRUE(SameFolder(order.back(), fixture.path()));

    // A close that arrives while a listing pumps waits until the listing has returned.
    lister->onList = [&](const std::wstring& folder) {
        if (SameFolder(folder, lister->large))
            ::PostMessageW(harness->Window(), WM_CLOSE, 0, 0);
    };
    // The handle is copied because it is still needed for IsWindow once the window is gone.
    HWND window = harness->Window();
    // Posted directly instead of through ListAndWait, as this listing ends with the window
    // destroyed and the thing to wait for is its disappearance.
    PostListRequest(window, lister->large, FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(test::PumpUntil([&] { return !::IsWindow(window); }, 30000));
    // The count started again at 0 with this listing, so it shows that the close cut it short as
    // well and did not sit through all the records.
    EXPECT_LT(lister->yielded, lister->largeCount);
    // Both flags must be down again after the close, or later work would believe that a listing is
    // still running.
    EXPECT_FALSE(PumpingOperationRunning());
    EXPECT_FALSE(FileListListing());
}

TEST_F(FileListGuiTest, CommandsThatArriveDuringAListingWaitForIt)
{
    auto lister = std::make_shared<FailingLister>();
    lister->large = L"C:\\large\\";
    lister->largeCount = 50000;
    // Posted from inside the listing, so the command is waiting in the queue while records are
    // still coming in. One listing posts it once; a second one would post it again, and select-all
    // on a fully marked list clears the marks.
    lister->onList = [&](const std::wstring&) { ::PostMessageW(harness->Window(), WM_COMMAND, IDM_SELECT_ALL, 0); };
    SetLister(lister);
    ASSERT_TRUE(harness->ListAndWait(lister->large));
    // Unlike a new request or a close, an ordinary command must not cut the listing short.
    EXPECT_EQ(lister->yielded, lister->largeCount);
    // The mark-all ran against the whole list once it was there, not against half of it.
    ASSERT_TRUE(test::PumpUntil([] { return CurrentFileList().MarkedCount() > 0; }, 10000));
    EXPECT_EQ(CurrentFileList().MarkedCount(), 50000);
}

TEST_F(FileListGuiTest, TheCursorReturnsToTheRememberedName)
{
    // The remembered name lives in the record of the current root, so a root has to be selected
    // before one can be set.
    SetCurrentRootIndex(2);
    CurrentRoot()->cursorName = L"c.txt";
    ASSERT_TRUE(harness->ListAndWait(fixture.path()));
    ASSERT_GE(FileListCursor(), 0);
    EXPECT_EQ(Items()[static_cast<size_t>(FileListCursor())], L"c.txt");
    EXPECT_TRUE(CurrentRoot()->cursorName.empty());  // consumed
    CurrentRoot()->cursorName = L"missing.txt";
    // A different folder is listed this time, so c.txt cannot keep the cursor merely because its
    // folder is still shown. A name that is not found leaves no cursor, which -1 stands for.
    ASSERT_TRUE(harness->ListAndWait(settings.path()));
    EXPECT_EQ(FileListCursor(), -1);
    // The current root is shared state, so the selection is taken back for the following tests.
    SetCurrentRootIndex(-1);
}

TEST_F(FileListGuiTest, SelectEntryPutsTheCursorOnTheEntryOfThatName)
{
    ASSERT_TRUE(harness->ListAndWait(fixture.path()));
    SetFileListCursor(0);
    // The link is a callable that has to be filled in before use. Here the file list has supplied
    // it.
    ASSERT_TRUE(ListLinks().selectEntry);
    EXPECT_TRUE(ListLinks().selectEntry(L"c.txt"));
    ASSERT_GE(FileListCursor(), 0);
    EXPECT_EQ(Items()[static_cast<size_t>(FileListCursor())], L"c.txt");
    // The control keeps a focused item of its own. It must agree with the program's cursor, or the
    // keyboard would continue from another entry.
    EXPECT_EQ(::SendMessageW(FileListWindow(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), FileListCursor());
    EXPECT_TRUE(ListLinks().selectEntry(L"gamma9"));
    EXPECT_EQ(Items()[static_cast<size_t>(FileListCursor())], L"gamma9");
    // A failed search answers false and leaves the cursor where it was, as the next line confirms.
    EXPECT_FALSE(ListLinks().selectEntry(L"missing.txt"));
    EXPECT_EQ(Items()[static_cast<size_t>(FileListCursor())], L"gamma9");
}

TEST_F(FileListGuiTest, AFolderThatCannotBeListedShowsTheLockedState)
{
    auto lister = std::make_shared<FailingLister>();
    // The hook fails this folder although it exists, which stands in for a folder that denies
    // access.
    lister->failing = fixture.path();
    SetLister(lister);
    ASSERT_TRUE(harness->ListAndWait(fixture.path()));
    EXPECT_TRUE(FileListShowsLockedLook());
    EXPECT_EQ(StatusPartText(1), L" Locked");
    EXPECT_EQ(::SendMessageW(FileListWindow(), LVM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(AppColors().Color(kColorLockedBack)));
    // Listable again: the normal look and the counts.
    lister->failing.clear();
    ASSERT_TRUE(harness->ListAndWait(fixture.path()));
    EXPECT_FALSE(FileListShowsLockedLook());
    EXPECT_EQ(StatusPartText(1), L"4  5  ");
    EXPECT_EQ(::SendMessageW(FileListWindow(), LVM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(AppColors().Color(kColorListBack)));
    // A folder marked locked is not listed at all.
    ASSERT_TRUE(harness->ListAndWait(fixture.path(), FILE_ATTRIBUTE_DIRECTORY | ATTR_LOCKED));
    EXPECT_TRUE(FileListShowsLockedLook());
    EXPECT_TRUE(Items().empty());
}

TEST_F(FileListGuiTest, TextWidthsMatchTheControlsOwnMeasurement)
{
    HWND list = FileListWindow();
    // Measures with the very font the control uses. With another one the widths could not match,
    // and columns computed from them would cut texts or waste space.
    TextMeasure measure(reinterpret_cast<HFONT>(::SendMessageW(list, WM_GETFONT, 0, 0)));
    ASSERT_TRUE(measure.Ready());
    auto control = [&](const std::wstring& text) {
        return static_cast<int>(::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
    };
    // Besides plain names the list holds accented, Latin Extended and Japanese characters, for
    // which the font may have to fall back on another one. The measured widths must agree with the
    // control there too.
    for (const std::wstring text : {L"README", L"photo", L".jpeg", L"a", L"Wide Name With Spaces", L"[FOLDER]",
                                    L"8888/88/88", L"SHRA__", L"\u00c4pfel \u00fcber",
                                    L"\u0101\u0142\u0219", L"\u65e5\u672c\u8a9e", L"mixed \u65e5\u672c"})
        EXPECT_EQ(measure.Width(text), control(text)) << test::Narrow(text);
    // Size texts go through a method of their own and consist of digits and commas, from the
    // shortest to the longest possible one.
    for (const std::wstring text : {L"0", L"1,234,567", L"18,446,744,073,709,551,615"})
        EXPECT_EQ(measure.SizeTextWidth(text), control(text)) << test::Narrow(text);
    for (const std::wstring full : {L"photo.jpeg", L"archive.tar.gz", L"x.y", L"Long file name.document",
                                    L"\u65e5\u672c.txt"}) {
        // The dot itself counts with the second part: archive.tar.gz splits at index 11 into
        // archive.tar and .gz. The two widths must equal those of the parts measured one by one.
        size_t dot = full.rfind(L'.');
        int before = 0, after = 0;
        measure.SplitWidths(full, dot, before, after);
        EXPECT_EQ(before, control(full.substr(0, dot))) << test::Narrow(full);
        EXPECT_EQ(after, control(full.substr(dot))) << test::Narrow(full);
    }
}

// The loop's click countdown, run on a fake clock: answers whether it scrolled.
bool CountdownFires()
{
    bool fired = false;
    MainLoopHooks hooks;
    hooks.clickCountdownExpired = [&](int) { fired = true; };
    MainLoopEnvironment env;
    uint64_t clock = 1000;
    env.now = [&] { return clock; };
    // A sleep of 0 still moves the clock by 1 ms, so a wait on this clock always makes progress.
    env.sleep = [&](DWORD ms) { clock += ms ? ms : 1; };
    env.mainWindow = [] { return App().mainWindow; };
    env.mainEnabled = [] { return true; };
    env.mainActive = [] { return true; };
    MainLoopState state;
    // Starting from the current clock gives the first turn no elapsed time, so it can pick up the
    // countdown but not run it down.
    state.previous = clock;
    RunMainLoopTurn(state, env, hooks);  // takes the countdown over
    // Far longer than the countdown is expected to last, so if one is pending the second turn has
    // to report it.
    clock += 5000;
    RunMainLoopTurn(state, env, hooks);
    return fired;
}

TEST_F(FileListGuiTest, ADoubleClickCancelsTheClickCountdown)
{
    ASSERT_TRUE(harness->ListAndWait(fixture.path()));
    HWND list = FileListWindow();
    // Switches on the scrolling into full view after a click, without which no countdown would be
    // armed.
    Settings().clickfullview = 1;
    // Sends the parent the notification that the control itself would send, so no mouse input is
    // needed. The click point lies 40 pixels into the label at half its height, on the item's
    // text.
    auto notify = [&](UINT code, int item) {
        RECT label{};
        // LVM_GETITEMRECT reads the wanted part from the left field before it fills the rectangle.
        label.left = LVIR_LABEL;
        ::SendMessageW(list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&label));
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = list;
        click.hdr.idFrom = kFileListId;
        click.hdr.code = code;
        click.iItem = item;
        click.ptAction = {label.left + 40, (label.top + label.bottom) / 2};
        ::SendMessageW(::GetParent(list), WM_NOTIFY, kFileListId, reinterpret_cast<LPARAM>(&click));
    };
    Names opened;
    // Stands in for opening the file and records the path. The folder arrives without its closing
    // backslash.
    FileListHooks().openFile = [&](const std::wstring& path, const std::wstring& folder) {
        opened.push_back(path);
        EXPECT_EQ(folder, WithoutTrailingSlash(fixture.path()));
        return true;
    };
    // A click arms the countdown that scrolls the item fully into view ...
    notify(NM_CLICK, 5);
    EXPECT_EQ(FileListCursor(), 5);
    EXPECT_TRUE(CountdownFires());
    // ... a double click opens the entry and leaves no countdown behind.
    notify(NM_CLICK, 5);
    // The click comes first, as with a real double click, so there is an armed countdown for the
    // double click to cancel.
    notify(NM_DBLCLK, 5);
    EXPECT_FALSE(CountdownFires());
    EXPECT_EQ(opened, (Names{fixture / L"b.txt"}));
    // Command 1599 opens the cursor entry the same way.
    ::SendMessageW(harness->Window(), WM_COMMAND, IDM_ACTIVATE_ENTRY, 0);
    // The cursor is still on b.txt, so the command opens one more entry through the same hook.
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(FileListGuiTest, MarksCommandsAndCommandState)
{
    ASSERT_TRUE(harness->ListAndWait(fixture.path()));
    HWND main = harness->Window();
    FileList& list = CurrentFileList();
    ::SendMessageW(main, WM_COMMAND, IDM_SELECT_ALL, 0);
    // With everything marked, the same command clears the marks again, as the next use shows.
    EXPECT_EQ(list.MarkedCount(), 9);
    ::SendMessageW(main, WM_COMMAND, IDM_SELECT_ALL, 0);
    EXPECT_EQ(list.MarkedCount(), 0);
    // One mark out of nine turns into eight when reversed, a count that neither marking all nor
    // clearing could give.
    list.Shown(0)->marked = true;
    ::SendMessageW(main, WM_COMMAND, IDM_SELECT_REVERSE, 0);
    EXPECT_EQ(list.MarkedCount(), 8);
    // The number that decides which commands are available is taken from the marks.
    EXPECT_EQ(CurrentCommandContext().listSelected, 8);
    ::SendMessageW(main, WM_COMMAND, IDM_CLEAR_MARKS, 0);
    EXPECT_EQ(list.MarkedCount(), 0);
    // Toggle the focused entry's mark and move on.
    SetFileListCursor(2);
    ::SendMessageW(main, WM_COMMAND, IDM_TOGGLE_MARK, 0);
    // The mark goes to the entry the cursor was on, and the cursor then moves from 2 to 3.
    EXPECT_TRUE(list.Shown(2)->marked);
    EXPECT_EQ(FileListCursor(), 3);
    // Nothing marked left after clearing: the next clear drops the cursor.
    ::SendMessageW(main, WM_COMMAND, IDM_CLEAR_MARKS, 0);
    ::SendMessageW(main, WM_COMMAND, IDM_CLEAR_MARKS, 0);
    // The first clear removed the mark and kept the cursor. Only the second, with nothing left to
    // remove, sets it to -1.
    EXPECT_EQ(FileListCursor(), -1);
    // File Property: the focused entry.
    Names shown;
    FileListHooks().showProperties = [&](HWND, const std::wstring& path) {
        shown.push_back(path);
        return true;
    };
    // Position 4 is a.doc, the first file after the four folders. No entry is marked at this
    // point, so the cursor entry decides.
    SetFileListCursor(4);
    ::SetFocus(FileListWindow());
    ::SendMessageW(main, WM_COMMAND, IDM_FILE_PROPERTY, 0);
    EXPECT_EQ(shown, (Names{fixture / L"a.doc"}));
}

TEST_F(FileListGuiTest, ChangesFromDiskGoToTheirSortedPlaces)
{
    ASSERT_TRUE(harness->ListAndWait(fixture.path()));
    SetFileListCursor(6);  // c.txt
    // These records have no counterpart on disk: they reach the list through the links that report
    // changes. That lets the end of the test tell a redisplay from a new read of the folder.
    FindRecord record;
    record.name = L"b.log";
    record.attributes = FILE_ATTRIBUTE_ARCHIVE;
    record.size = 2048;
    // Sorting by name compares the part before the dot, so b.log and b.txt are equal. The new
    // entry goes behind the one already there, at position 6.
    EXPECT_EQ(ListLinks().insertEntry(record), 6);
    EXPECT_EQ(Items(), (Names{L"Alpha", L"beta", L"gamma9", L"gamma10", L"a.doc", L"b.txt", L"b.log", L"c.txt",
                              L"e.profile", L"README"}));
    EXPECT_EQ(Items()[static_cast<size_t>(FileListCursor())], L"c.txt");  // the cursor stays on its entry
    EXPECT_EQ(StatusPartText(1), L"4  6  ");
    record.name = L"delta";
    record.attributes = FILE_ATTRIBUTE_DIRECTORY;
    // The new folder goes among the folders, between beta and gamma9, and pushes the cursor entry
    // one further.
    EXPECT_EQ(ListLinks().insertEntry(record), 2);
    EXPECT_EQ(ListLinks().insertEntry(record), -1);  // already there

    record.name = L"b.log";
    record.attributes = FILE_ATTRIBUTE_ARCHIVE;
    record.size = 4096;
    // The entry is found by its name. Its size text must be made anew along with the size, or the
    // old 2,048 would stay on show.
    EXPECT_TRUE(ListLinks().updateEntry(record));
    EXPECT_STREQ(CurrentFileList().At(static_cast<size_t>(CurrentFileList().Find(L"b.log")))->sizeText, L"4,096");

    EXPECT_TRUE(ListLinks().removeEntry(L"b.txt"));
    EXPECT_FALSE(ListLinks().removeEntry(L"b.txt"));
    EXPECT_EQ(Items(), (Names{L"Alpha", L"beta", L"delta", L"gamma9", L"gamma10", L"a.doc", L"b.log", L"c.txt",
                              L"e.profile", L"README"}));
    // Two insertions and one removal ahead of c.txt moved it from 6 to 8 and back to 7. The cursor
    // has followed the entry each time.
    EXPECT_EQ(Items()[static_cast<size_t>(FileListCursor())], L"c.txt");
    // The scan follows: a redisplay of the same folder (no disk read) shows the same.
    ::SendMessageW(harness->Window(), WM_COMMAND, IDM_VIEW_HIDDEN, 0);
    ::SendMessageW(harness->Window(), WM_COMMAND, IDM_VIEW_HIDDEN, 0);
    // Two uses of the same command restore the view setting. Ten items, five folders and five
    // files, prove that no disk read took place: the folder on disk still has b.txt and knows
    // neither b.log nor delta.
    ASSERT_TRUE(harness->WaitForRequests());
    EXPECT_EQ(Items().size(), 10u);
    EXPECT_EQ(Items()[static_cast<size_t>(FileListCursor())], L"c.txt");
}

TEST_F(FileListGuiTest, ColoursAndMarksAsPainted)
{
    MakeFile(fixture / L"hidden.txt", 1, 1, FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(harness->ListAndWait(fixture.path()));
    HWND list = FileListWindow();
    FileList& model = CurrentFileList();
    // Marks positions 5 and 6, b.txt and c.txt; the cursor goes on gamma9 at position 2. Keeping
    // them on different entries lets each colour be checked alone.
    model.MarkRange(5, 6, MarkMode::Mark);
    ::SetFocus(list);
    SetFileListCursor(2);
    ::InvalidateRect(list, nullptr, TRUE);
    ::UpdateWindow(list);
    // GetPixel reads what is on the screen, so the painting and any messages it leaves behind have
    // to be finished before the checks.
    test::PumpPendingMessages();
    test::SaveScreenshot(L"filelist-colours-marks");

    const ColumnLayout& layout = FileListLayout();
    // As with the label above, the left field names the wanted part on the way in, here the bounds
    // of the whole item.
    auto cellOf = [&](int item) {
        RECT cell{};
        cell.left = LVIR_BOUNDS;
        ::SendMessageW(list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&cell));
        return cell;
    };
    WindowDC dc(list);
    ASSERT_TRUE(dc);
    // The mark frame (colour 6) around the marked entry's highlight.
    RECT marked = cellOf(5);
    // The frame runs just outside the text, so the pixel 2 to the left of the text start belongs
    // to it. Going 3 down from the top edge keeps clear of the corner.
    int x0 = TextStart(layout, marked.left);
    EXPECT_EQ(::GetPixel(dc.get(), x0 - 2, marked.top + 3), static_cast<COLORREF>(AppColors().Color(kColorMark)));
    // The cursor fill (colour 5) right of the focused folder's name.
    RECT cursor = cellOf(2);
    FileEntry* folder = model.Shown(2);
    // A folder's highlight ends with its name, so the fill is checked one pixel beyond that width,
    // where no letter can cover it.
    int fillRight = TextStart(layout, cursor.left) + HighlightWidth(layout, *folder) + 1;
    EXPECT_EQ(::GetPixel(dc.get(), fillRight, cursor.top + 2), static_cast<COLORREF>(AppColors().Color(kColorCursor)));
    // The background of an empty cell.
    RECT last = cellOf(static_cast<int>(model.ShownCount()) - 1);
    EXPECT_EQ(::GetPixel(dc.get(), last.right - 2, last.bottom + 3),
              static_cast<COLORREF>(AppColors().Color(kColorListBack)));
}

} // namespace
} // namespace zrx
