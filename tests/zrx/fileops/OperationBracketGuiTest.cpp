#include "zrx/fileops/OperationBracket.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "common/WinHandles.h"
#include "zrx/browse/BrowseLinks.h"

namespace zrx {
namespace {

// Two stand-in panes in one top-level window; the links point at them.
class OperationBracketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame.reset(::CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                        nullptr, nullptr, nullptr, nullptr));
        tree = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, m_frame.get(), nullptr,
                                 nullptr, nullptr);
        list = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 30, 100, 20, m_frame.get(), nullptr,
                                 nullptr, nullptr);
        other = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 60, 100, 20, m_frame.get(), nullptr,
                                  nullptr, nullptr);
        ::SetForegroundWindow(m_frame.get());
        TreeLinks().window = [this] { return tree; };
        TreeLinks().openFolder = [this](const std::wstring& folder) {
            opened.push_back(folder);
            return true;
        };
        ListLinks().window = [this] { return list; };
        ListLinks().folder = [] { return std::wstring(L"C:\\Work\\"); };
        ListLinks().selectEntry = [this](const std::wstring& name) {
            selected.push_back(name);
            return true;
        };
        ListLinks().cancelIdle = [this] { ++cancels; };
    }
    void TearDown() override
    {
        TreeLinks() = FolderTreeLinks{};
        ListLinks() = FileListLinks{};
    }

    HWND tree = nullptr, list = nullptr, other = nullptr;
    std::vector<std::wstring> opened, selected;
    int cancels = 0;

private:
    UniqueWindow m_frame;
};

TEST_F(OperationBracketTest, TheFocusGoesBackToThePaneThatHadIt)
{
    for (HWND pane : {tree, list}) {
        ::SetFocus(pane);
        ASSERT_EQ(::GetFocus(), pane);
        {
            OperationBracket bracket;
            EXPECT_EQ(bracket.Pane(), pane == tree ? FocusedPane::Tree : FocusedPane::List);
            ::SetFocus(other);  // a dialog took it meanwhile
        }
        EXPECT_EQ(::GetFocus(), pane);
    }
    ::SetFocus(other);
    {
        OperationBracket bracket;
        EXPECT_EQ(bracket.Pane(), FocusedPane::None);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(selected.empty()) << "nothing to select unless asked";
}

TEST_F(OperationBracketTest, SelectAfterSelectsInTheRememberedPane)
{
    ::SetFocus(list);
    {
        OperationBracket bracket;
        bracket.SelectAfter(L"c:\\work", L"New Folder");  // the list's folder, spelt otherwise
    }
    EXPECT_EQ(selected, std::vector<std::wstring>{L"New Folder"});
    {
        OperationBracket bracket;
        bracket.SelectAfter(L"C:\\Other\\", L"x");  // not on view: nothing
    }
    EXPECT_EQ(selected.size(), 1u);

    ::SetFocus(tree);
    {
        OperationBracket bracket;
        bracket.SelectAfter(L"C:\\Work\\", L"Renamed");
    }
    EXPECT_EQ(opened, std::vector<std::wstring>{L"C:\\Work\\Renamed\\"});
    EXPECT_EQ(cancels, 1) << "the list's idle pass stops first";
}

} // namespace
} // namespace zrx
