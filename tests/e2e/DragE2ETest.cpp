// Drags with the real mouse: xdotool (a Unix program, started through Wine) presses, moves and
// releases the X pointer, so the real ZRX.exe runs the system's drag loop against its own folder
// tree and against a partner program (zrxdragpartner) that logs what it is offered and dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/Unique.h"
#include "common/WinHandles.h"
#include "e2e/Driver.h"
#include "e2e/FileOpsSession.h"
#include "e2e/RemoteControls.h"
#include "testkit/TestKit.h"

namespace {

using Lines = std::vector<std::wstring>;
using zrx::e2e::WaitFor;
using zrx::test::FileExists;
using zrx::test::ReadFileBytes;
using zrx::test::WriteFileBytes;

constexpr wchar_t kXdotool[] = L"Z:\\usr\\bin\\xdotool";
constexpr wchar_t kShell[] = L"Z:\\bin\\sh";

// The Unix path of a file, through Wine's own export; empty elsewhere.
std::wstring UnixPath(const std::wstring& path)
{
    using Convert = char*(CDECL*)(const wchar_t*);
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = convert ? convert(path.c_str()) : nullptr;
    if (!unix)
        return {};
    std::wstring result = zrx::test::Widen(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return result;
}

// Runs xdotool with those commands and waits until it has finished. Wine starts a Unix program
// without a process handle to wait on, so a shell around it leaves xdotool's exit code in a file.
bool Xdo(const std::wstring& commands)
{
    static zrx::test::TempDir folder(L"xdo");
    static int runs = 0;
    const std::wstring done = folder / (L"done" + std::to_wstring(++runs));
    std::wstring line = L"/bin/sh -c \"/usr/bin/xdotool " + commands + L"; echo $? >'" + UnixPath(done) + L"'\"";
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(kShell, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "the shell does not start: error " << ::GetLastError();
        return false;
    }
    for (HANDLE handle : {info.hProcess, info.hThread})
        if (handle)
            ::CloseHandle(handle);
    if (!WaitFor([&] { return !zrx::test::ReadFileBytes(done).empty(); }, 20000)) {
        ADD_FAILURE() << "xdotool " << zrx::test::Narrow(commands) << " did not finish";
        return false;
    }
    std::string code = zrx::test::ReadFileBytes(done);
    if (code == "0\n")
        return true;
    ADD_FAILURE() << "xdotool " << zrx::test::Narrow(commands) << " ended with " << code;
    return false;
}

std::wstring Move(POINT to)
{
    return L" mousemove " + std::to_wstring(to.x) + L" " + std::to_wstring(to.y) + L" sleep 0.1";
}

POINT Centre(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// Presses the left button at `from`, moves in steps to `to`, lingers there while `over` runs and
// releases. The button is released even when a step failed.
bool Drag(POINT from, POINT to, const std::function<void()>& over = {})
{
    zrx::ScopeExit release([] { Xdo(L"mouseup 1"); });
    std::wstring press = Move(from) + L" sleep 0.2 mousedown 1 sleep 0.3";
    // Past the drag threshold first: the drag loop starts there.
    std::wstring path = Move({from.x + 8, from.y + 8}) + Move({from.x + 16, from.y + 16}) + L" sleep 0.3";
    for (int step = 1; step <= 4; ++step)
        path += Move({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
    path += Move({to.x + 2, to.y}) + Move(to) + L" sleep 0.4";
    if (!Xdo(press) || !Xdo(path))
        return false;
    if (over)
        over();
    release.dismiss();
    return Xdo(L"mouseup 1 sleep 0.3");
}

// The partner program, started on a rectangle of the screen; closed when the object dies.
class Partner {
public:
    explicit Partner(std::wstring log) : m_log(std::move(log)) {}
    Partner(const Partner&) = delete;
    Partner& operator=(const Partner&) = delete;
    ~Partner()
    {
        if (!m_process)
            return;
        if (HWND window = ::FindWindowW(L"ZrxDragPartner", nullptr))
            ::PostMessageW(window, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(m_process.get(), 5000) != WAIT_OBJECT_0)
            ::TerminateProcess(m_process.get(), 1);
    }

    // `paths` are dragged by a press in its window, with Shift held when `shift`.
    bool Start(const RECT& rect, bool shift = false, const Lines& paths = {})
    {
        wchar_t self[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring program = self;
        program = program.substr(0, program.rfind(L'\\') + 1) + L"zrxdragpartner.exe";
        std::wstring line = L"\"" + program + L"\" \"" + m_log + L"\"";
        for (LONG value : {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top})
            line += L" " + std::to_wstring(value);
        if (shift)
            line += L" /shift";
        for (const std::wstring& path : paths)
            line += L" \"" + path + L"\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            return false;
        m_process.reset(info.hProcess);
        zrx::UniqueHandle thread(info.hThread);
        m_rect = rect;
        // The window is up once it logged; a moment more for the display to map it.
        bool ready = WaitForLine(L"ready");
        ::Sleep(300);
        return ready;
    }

    Lines Log() const
    {
        Lines lines;
        std::wstring text = zrx::test::Widen(ReadFileBytes(m_log));
        for (size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
    bool Has(const std::wstring& line) const
    {
        Lines lines = Log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool WaitForLine(const std::wstring& line, DWORD timeoutMs = 10000) const
    {
        return WaitFor([&] { return Has(line); }, timeoutMs);
    }
    // The log's lines that start with `prefix`, without it.
    Lines With(const std::wstring& prefix) const
    {
        Lines found;
        for (const std::wstring& line : Log())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line.substr(prefix.size()));
        return found;
    }
    POINT Centre() const { return ::Centre(m_rect); }

private:
    std::wstring m_log;
    zrx::UniqueHandle m_process;
    RECT m_rect{};
};

std::string Show(const Lines& lines) { return zrx::e2e::ShowNames(lines); }

class DragE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto missing = [](const wchar_t* file) { return ::GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES; };
        if (missing(kXdotool) || missing(kShell) || UnixPath(m_dir.path()).empty())
            GTEST_SKIP() << "needs Wine with drive Z: on the Unix root and xdotool: no real mouse to drag with";
        ASSERT_TRUE(WriteFileBytes(m_data + L"a.txt", "alpha"));
        ASSERT_TRUE(WriteFileBytes(m_data + L"b.txt", "bravo"));
        ASSERT_TRUE(WriteFileBytes(m_data + L"c.txt", "charlie"));
        ASSERT_TRUE(::CreateDirectoryW((m_data + L"Docs").c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(m_data + L"Docs\\d.txt", "delta"));
        ASSERT_TRUE(::CreateDirectoryW(m_outside.c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(m_outside + L"g.txt", "golf"));
        ASSERT_TRUE(::CreateDirectoryW((m_outside + L"Sub").c_str(), nullptr));
        ASSERT_TRUE(WriteFileBytes(m_outside + L"Sub\\in.txt", "india"));
        ASSERT_TRUE(m_session.Start());
        ASSERT_TRUE(Xdo(L"mousemove 0 0")) << "xdotool does not reach the display";
    }

    // The centre of the label of the list entry of that name, once the list shows it.
    POINT ListEntry(const std::wstring& name)
    {
        int index = -1;
        WaitFor([&] {
            Lines shown = m_session.List();
            auto found = std::find(shown.begin(), shown.end(), name);
            index = found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
            return index >= 0;
        });
        RECT label = zrx::e2e::RemoteListItemRect(m_zrx.Process(), m_session.ListWindow(), index, LVIR_LABEL);
        EXPECT_GE(index, 0) << zrx::test::Narrow(name) << " is not listed";
        EXPECT_FALSE(::IsRectEmpty(&label));
        return Centre(label);
    }
    // A free spot of the list below its entries.
    POINT ListSpace() const
    {
        RECT client{};
        ::GetClientRect(m_session.ListWindow(), &client);
        POINT spot{client.right / 2, client.bottom - 20};
        ::ClientToScreen(m_session.ListWindow(), &spot);
        return spot;
    }
    // A rectangle for the partner beside the program's window.
    RECT BesideProgram() const
    {
        RECT program = m_zrx.Rect();
        int x = std::min<int>(program.right + 20, ::GetSystemMetrics(SM_CXSCREEN) - 220);
        return RECT{x, 100, x + 200, 300};
    }

    zrx::e2e::FileOpsSession m_session{L"drag"};
    zrx::test::TempDir& m_dir = m_session.Dir();
    std::wstring m_data = m_session.Data();
    std::wstring m_outside = m_dir / L"outside\\";
    zrx::e2e::ZrxProcess& m_zrx = m_session.Zrx();
};

TEST_F(DragE2E, MarkedListEntriesDraggedOntoATreeFolderAreCopiedThere)
{
    // The target is a sibling of the shown folder: its node is in view without expanding anything.
    HWND tree = zrx::e2e::FindDescendant(m_zrx.Window(), L"SysTreeView32");
    ASSERT_TRUE(tree);
    zrx::e2e::RemoteTree remote(m_zrx.Process(), tree);
    HTREEITEM target = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        auto parent = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(remote.Selection())));
        return (target = remote.Find(parent, L"outside")) != nullptr;
    })) << "no node for the folder beside " << zrx::test::Narrow(remote.Get(remote.Selection()).text);
    ASSERT_TRUE(m_session.Mark({L"a.txt", L"Docs"}));

    ASSERT_TRUE(Drag(ListEntry(L"a.txt"), Centre(remote.ScreenRect(target, true)),
                     [] { EXPECT_TRUE(zrx::test::SaveScreenshot(L"e2e-drag-over-tree")); }));

    EXPECT_TRUE(WaitFor([&] { return FileExists(m_outside + L"a.txt") && FileExists(m_outside + L"Docs\\d.txt"); }));
    EXPECT_EQ(ReadFileBytes(m_outside + L"a.txt"), "alpha");
    EXPECT_EQ(ReadFileBytes(m_outside + L"Docs\\d.txt"), "delta");
    EXPECT_FALSE(FileExists(m_outside + L"b.txt")) << "an unmarked entry went along";
    EXPECT_TRUE(FileExists(m_data + L"a.txt") && FileExists(m_data + L"Docs\\d.txt")) << "the drag moved instead of copying";
}

TEST_F(DragE2E, ADragFromTheListReachesAnotherProgramAsACopyOfTheMarkedEntries)
{
    Partner partner(m_dir / L"partner.log");
    ASSERT_TRUE(partner.Start(BesideProgram()));
    ASSERT_TRUE(m_session.Mark({L"a.txt", L"c.txt"}));

    ASSERT_TRUE(Drag(ListEntry(L"c.txt"), partner.Centre()));

    ASSERT_TRUE(WaitFor([&] { return partner.With(L"file ").size() == 2; }, 10000)) << Show(partner.Log());
    EXPECT_EQ(partner.With(L"enter "), Lines{L"1"}) << "offered more than a copy";
    EXPECT_EQ(partner.With(L"drop "), Lines{L"1"});
    Lines files = partner.With(L"file ");
    std::transform(files.begin(), files.end(), files.begin(), [](std::wstring path) {
        ::CharLowerW(path.data());
        return path;
    });
    std::wstring data = m_data;
    ::CharLowerW(data.data());
    EXPECT_EQ(files, (Lines{data + L"a.txt", data + L"c.txt"}));
    EXPECT_TRUE(FileExists(m_data + L"a.txt") && FileExists(m_data + L"c.txt"));
}

TEST_F(DragE2E, FilesAndFoldersDroppedByAnotherProgramAreCopiedIntoTheShownFolder)
{
    Partner partner(m_dir / L"partner.log");
    ASSERT_TRUE(partner.Start(BesideProgram(), false, {m_outside + L"g.txt", m_outside + L"Sub"}));

    ASSERT_TRUE(Drag(partner.Centre(), ListSpace()));

    ASSERT_TRUE(partner.WaitForLine(L"done 262400 1")) << Show(partner.Log());  // dropped, as a copy
    EXPECT_TRUE(WaitFor([&] { return FileExists(m_data + L"g.txt") && FileExists(m_data + L"Sub\\in.txt"); }));
    EXPECT_EQ(ReadFileBytes(m_data + L"Sub\\in.txt"), "india");
    EXPECT_TRUE(FileExists(m_outside + L"g.txt") && FileExists(m_outside + L"Sub\\in.txt"));
}

TEST_F(DragE2E, AShiftDragFromAnotherProgramShowsAMoveButTheDropCopies)
{
    Partner partner(m_dir / L"partner.log");
    ASSERT_TRUE(partner.Start(BesideProgram(), true, {m_outside + L"g.txt"}));

    ASSERT_TRUE(Drag(partner.Centre(), ListSpace()));

    ASSERT_TRUE(partner.WaitForLine(L"done 262400 1")) << Show(partner.Log());
    ASSERT_TRUE(partner.Has(L"shift 1")) << "Shift did not reach the drag loop: " << Show(partner.Log());
    EXPECT_TRUE(partner.Has(L"feedback 2")) << "no move shown over the program: " << Show(partner.With(L"feedback "));
    EXPECT_TRUE(WaitFor([&] { return FileExists(m_data + L"g.txt"); }));
    EXPECT_EQ(ReadFileBytes(m_data + L"g.txt"), "golf");
    EXPECT_TRUE(FileExists(m_outside + L"g.txt")) << "the drop moved the file";
}

} // namespace
