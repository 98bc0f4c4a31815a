/*
 * Tests how shell icon numbers, overlays and type names are fetched and cached. A fake shell
 * answers in place of the real one: it records each call and builds its answer from the path and
 * attributes, so the tests can count questions as well as check results. The cache tests ask for
 * many files and expect one question per file type, while overlays need one per file. One test
 * uses the real shell to check icon handles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "testkit/TestKit.h"
#include "zrx/browse/Icons.h"

namespace {

using namespace zrx;

struct Call {
    std::wstring path;
    UINT flags;
};

// Answers like the shell: icon number by extension, overlay 6 for paths containing "synced".
struct FakeShell {
    std::vector<Call> calls;
    // The returned function holds a pointer to this object, so the FakeShell must outlive whatever
    // uses it. Declared first in each test, it is destroyed last.
    ShellQueryFn fn()
    {
        return [this](const std::wstring& path, DWORD attributes, UINT flags, SHFILEINFOW& out) {
            calls.push_back({path, flags});
            out = SHFILEINFOW{};
            if (path.find(L"broken") != std::wstring::npos)
                return false;
            // The length of the extension with its dot, plus 10, tells types apart: .txt gives 14,
            // no extension gives 10, and a folder gives 3.
            int icon = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 3 : static_cast<int>(FileExtensionKey(path).size()) + 10;
            // The overlay number sits in the top 8 bits of iIcon, so a synced .txt yields 14 with
            // 6 above it.
            if ((flags & SHGFI_OVERLAYINDEX) && path.find(L"synced") != std::wstring::npos)
                icon |= 6 << 24;
            out.iIcon = icon;
            wcscpy(out.szTypeName, (attributes & FILE_ATTRIBUTE_DIRECTORY) ? L"File folder" : L"Some file");
            return true;
        };
    }
};

TEST(ShellInfoFlags, AsksByTypeAndOnlyForWhatIsWanted)
{
    EXPECT_EQ(ShellInfoFlags(true, false, false, false), UINT(SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    EXPECT_EQ(ShellInfoFlags(true, true, false, true), UINT(SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_LARGEICON | SHGFI_TYPENAME));
    UINT overlay = ShellInfoFlags(false, false, true, false);
    EXPECT_TRUE(overlay & SHGFI_OVERLAYINDEX);
    EXPECT_TRUE(overlay & SHGFI_ICON);  // the shell fills the overlay bits only with an icon
}

TEST(ShellFileInfo, SplitsIconNumberAndOverlay)
{
    FakeShell shell;
    ShellFileInfo info;
    ASSERT_TRUE(GetShellFileInfo(L"C:\\x\\synced.txt", FILE_ATTRIBUTE_NORMAL, true, false, true, true, info, shell.fn()));
    EXPECT_EQ(info.iconIndex, 14);
    EXPECT_EQ(info.overlayIndex, 6);
    EXPECT_EQ(info.typeName, L"Some file");
    EXPECT_FALSE(GetShellFileInfo(L"C:\\broken.txt", FILE_ATTRIBUTE_NORMAL, true, false, false, false, info, shell.fn()));
}

TEST(FileIconCache, AsksTheShellOncePerExtension)
{
    FakeShell shell;
    FileIconCache cache(shell.fn());
    ShellFileInfo info;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(cache.Get(L"C:\\d\\f" + std::to_wstring(i) + L".TXT", FILE_ATTRIBUTE_NORMAL, true, false, false, true, info));
    EXPECT_EQ(info.iconIndex, 14);
    EXPECT_EQ(info.typeName, L"Some file");
    // Asking without the type name is answered from the .txt entry made above, which was asked for
    // with it.
    ASSERT_TRUE(cache.Get(L"C:\\d\\a.txt", FILE_ATTRIBUTE_NORMAL, true, false, false, false, info));
    ASSERT_TRUE(cache.Get(L"C:\\d.dir\\noext", FILE_ATTRIBUTE_NORMAL, true, false, false, false, info));
    EXPECT_EQ(info.iconIndex, 10);
    ASSERT_TRUE(cache.Get(L"C:\\d\\sub.txt", FILE_ATTRIBUTE_DIRECTORY, true, false, false, false, info));
    EXPECT_EQ(info.iconIndex, 3);
    EXPECT_EQ(shell.calls.size(), 3u);  // .txt, no extension, folder
}

TEST(FileIconCache, AsksForOverlaysPerFile)
{
    FakeShell shell;
    FileIconCache cache(shell.fn());
    ShellFileInfo info;
    ASSERT_TRUE(cache.Get(L"C:\\d\\plain.txt", FILE_ATTRIBUTE_NORMAL, true, false, true, false, info));
    EXPECT_EQ(info.overlayIndex, 0);
    ASSERT_TRUE(cache.Get(L"C:\\d\\synced.txt", FILE_ATTRIBUTE_NORMAL, true, false, true, false, info));
    EXPECT_EQ(info.overlayIndex, 6);
    EXPECT_EQ(info.iconIndex, 14);
    EXPECT_EQ(shell.calls.size(), 3u);  // one icon by type, two overlay questions
    // The overlay question carries the full path, since the answer depends on the file rather than
    // on its extension.
    EXPECT_EQ(shell.calls.back().path, L"C:\\d\\synced.txt");
}

TEST(FileIconCache, RealShellGivesOneSharedIconPerIndex)
{
    test::TempDir dir(L"icons");
    test::WriteFileBytes(dir / L"a.txt", "a");
    test::WriteFileBytes(dir / L"b.txt", "b");
    FileIconCache cache;
    ShellFileInfo a, b;
    ASSERT_TRUE(cache.Get(dir / L"a.txt", FILE_ATTRIBUTE_NORMAL, true, false, false, true, a));
    ASSERT_TRUE(cache.Get(dir / L"b.txt", FILE_ATTRIBUTE_NORMAL, true, false, false, true, b));
    EXPECT_GE(a.iconIndex, 0);
    EXPECT_EQ(a.iconIndex, b.iconIndex);
    // Equal indexes give the same handle, so it is shared and the test does not destroy it.
    HICON icon = cache.IconForIndex(a.iconIndex, false);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(cache.IconForIndex(b.iconIndex, false), icon);
}

TEST(FileExtensionKey, TakesTheNamesLastDot)
{
    EXPECT_EQ(FileExtensionKey(L"C:\\a\\B.TxT"), L".txt");
    // The dot in the folder name does not count.
    EXPECT_EQ(FileExtensionKey(L"C:\\a.dir\\readme"), L"");
    EXPECT_EQ(FileExtensionKey(L"C:\\a\\x.tar.gz"), L".gz");
    EXPECT_EQ(FileExtensionKey(L"noext"), L"");
}

} // namespace
