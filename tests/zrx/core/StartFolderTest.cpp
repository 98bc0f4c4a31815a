/*
 * Checks how the first folder is chosen. DetermineStartFolder takes the first source that is not
 * empty, in the order argument, instance setting, global setting, system root, and passes a .lnk
 * path to the resolver it is given. The result ends in exactly one backslash. Two tests supply
 * simple resolvers of their own, and the last runs ResolveShortcut on a shortcut file it creates.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "common/WinHandles.h"
#include "testkit/TestKit.h"
#include "zrx/core/StartFolder.h"

namespace {

using zrx::StartFolderSources;

// If this were called for a plain folder, its text would show up in the result and fail the
// comparison.
std::wstring NoLinks(const std::wstring&) { return L"<resolver must not be called>"; }

TEST(DetermineStartFolder, OrderOfPreference)
{
    struct Case {
        const char* name;
        StartFolderSources sources;
        std::wstring expected;
    };
    const Case cases[] = {
        {"argument wins", {L"D:\\arg", L"E:\\inst", L"F:\\glob", L"C:\\"}, L"D:\\arg\\"},
        {"argument already has its backslash", {L"D:\\arg\\", L"E:\\inst", L"", L"C:\\"}, L"D:\\arg\\"},
        {"instance setting next", {std::nullopt, L"E:\\inst", L"F:\\glob", L"C:\\"}, L"E:\\inst\\"},
        {"global setting next", {std::nullopt, L"", L"F:\\glob\\", L"C:\\"}, L"F:\\glob\\"},
        {"system drive root last", {std::nullopt, L"", L"", L"C:\\"}, L"C:\\"},
        {"an empty argument counts as absent", {L"", L"E:\\inst", L"", L"C:\\"}, L"E:\\inst\\"},
        {"an empty argument and no settings", {L"", L"", L"", L"C:\\"}, L"C:\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zrx::DetermineStartFolder(c.sources, NoLinks), c.expected);
    }
}

TEST(DetermineStartFolder, ShortcutsAreFollowedOrFallBackToTheSystemRoot)
{
    // An empty string is how a resolver reports failure. The upper-case LNK here and the
    // lower-case one below show that the extension is matched without regard to case.
    auto resolver = [](const std::wstring& link) -> std::wstring {
        return link == L"D:\\link.LNK" ? L"D:\\data" : L"";
    };
    EXPECT_EQ(zrx::DetermineStartFolder({L"D:\\link.LNK", L"", L"", L"C:\\"}, resolver), L"D:\\data\\");
    EXPECT_EQ(zrx::DetermineStartFolder({L"D:\\broken.lnk", L"", L"", L"C:\\"}, resolver), L"C:\\");
    // A "startup" setting that names a shortcut is followed too, before it gets its backslash.
    EXPECT_EQ(zrx::DetermineStartFolder({std::nullopt, L"D:\\link.LNK", L"F:\\glob", L"C:\\"}, resolver), L"D:\\data\\");
    EXPECT_EQ(zrx::DetermineStartFolder({std::nullopt, L"", L"D:\\link.LNK", L"C:\\"}, resolver), L"D:\\data\\");
    EXPECT_EQ(zrx::DetermineStartFolder({std::nullopt, L"D:\\broken.lnk", L"", L"C:\\"}, resolver), L"C:\\");
    // Only the extension counts, not a name that merely contains it.
    EXPECT_EQ(zrx::DetermineStartFolder({L"D:\\x.lnkfolder", L"", L"", L"C:\\"}, NoLinks), L"D:\\x.lnkfolder\\");
}

TEST(ResolveShortcut, FollowsARealShortcutFile)
{
    // Declared first and so destroyed last: COM has to outlive the interface pointers used below.
    zrx::ComScope com;
    zrx::test::TempDir dir(L"lnk");
    std::wstring target = dir / L"data";
    ASSERT_TRUE(::CreateDirectoryW(target.c_str(), nullptr));
    std::wstring linkFile = dir / L"data.lnk";
    {
        // The inner block releases both interfaces before the shortcut file is read back.
        zrx::ComPtr<IShellLinkW> link;
        ASSERT_HRESULT_SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.putVoid()));
        ASSERT_HRESULT_SUCCEEDED(link->SetPath(target.c_str()));
        zrx::ComPtr<IPersistFile> file;
        // The target is set through IShellLinkW, but writing the file goes through the
        // IPersistFile interface of the same object.
        ASSERT_HRESULT_SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.putVoid()));
        ASSERT_HRESULT_SUCCEEDED(file->Save(linkFile.c_str(), TRUE));
    }
    std::wstring resolved = zrx::ResolveShortcut(linkFile);
    // Compared without regard to case, as Windows treats paths.
    EXPECT_EQ(::lstrcmpiW(resolved.c_str(), target.c_str()), 0) << zrx::test::Narrow(resolved);
    // One character longer than the target: the backslash that is appended after the shortcut has
    // been resolved.
    EXPECT_EQ(zrx::DetermineStartFolder({linkFile, L"", L"", L"C:\\"}, zrx::ResolveShortcut).size(), target.size() + 1);
    EXPECT_EQ(zrx::ResolveShortcut(dir / L"missing.lnk"), L"");

    // Its target deleted, the shortcut leads nowhere: the system drive root is opened instead.
    ASSERT_TRUE(::RemoveDirectoryW(target.c_str()));
    // The shortcut file itself still exists here, so this differs from the missing.lnk check
    // above.
    EXPECT_EQ(zrx::ResolveShortcut(linkFile), L"");
    EXPECT_EQ(zrx::DetermineStartFolder({linkFile, L"", L"", L"C:\\"}, zrx::ResolveShortcut), L"C:\\");
}

} // namespace
