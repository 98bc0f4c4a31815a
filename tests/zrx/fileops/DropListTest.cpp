#include <gtest/gtest.h>

#include <cstring>

#include "zrx/fileops/DropList.h"

namespace zrx {
namespace {

std::vector<uint8_t> Header(uint32_t offset, uint32_t wide)
{
    std::vector<uint8_t> block(20, 0);
    std::memcpy(block.data(), &offset, 4);
    std::memcpy(block.data() + 16, &wide, 4);
    return block;
}

void AppendWide(std::vector<uint8_t>& block, std::u16string_view text)
{
    for (char16_t c : text) {
        block.push_back(static_cast<uint8_t>(c));
        block.push_back(static_cast<uint8_t>(c >> 8));
    }
}

std::u16string Widen(std::string_view ansi)
{
    std::u16string wide;
    for (char c : ansi)
        wide.push_back(c == '\xE9' ? u'\u00E9' : static_cast<char16_t>(static_cast<unsigned char>(c)));
    return wide;
}

std::vector<std::u16string> Read(const std::vector<uint8_t>& block)
{
    return ReadDropList(block.data(), block.size(), Widen);
}

TEST(DropListTest, WritesTheHeaderAndRoundTrips)
{
    std::vector<std::u16string> paths{u"C:\\data\\report.txt", u"C:\\data\\photos\\", u"\\\\server\\share\\x \u00E9\u4E2D"};
    std::vector<uint8_t> block = BuildDropList(paths);
    std::vector<uint8_t> header = Header(20, 1);
    ASSERT_GE(block.size(), 20u);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), block.begin()));
    size_t chars = 1;
    for (const auto& p : paths)
        chars += p.size() + 1;
    EXPECT_EQ(block.size(), 20 + 2 * chars);
    EXPECT_EQ(block[block.size() - 1], 0);
    EXPECT_EQ(block[block.size() - 2], 0);
    EXPECT_EQ(block[block.size() - 3], 0);  // the last path's NUL before the list's
    EXPECT_EQ(Read(block), paths);
    EXPECT_TRUE(Read(BuildDropList({})).empty());
}

TEST(DropListTest, AbsolutePathsOnly)
{
    const struct { std::u16string_view path; bool taken; } cases[] = {
        {u"C:\\a", true},           {u"z:\\a\\b\\", true},       {u"\\\\srv\\share\\f", true},
        {u"\\\\?\\C:\\long", true}, {u"C:\\", false},            {u"C:", false},
        {u"C:a", false},            {u"relative\\x", false},     {u"\\rooted", false},
        {u"\\\\srv\\share", false}, {u"\\\\srv\\share\\", false}, {u"\\\\srv", false},
        {u"\\\\\\share\\x", false}, {u"C:\\a\\..\\..\\", false}, {u"C:\\.", false},
        {u"C:\\a\\\\b", false},     {u"C:/a", false},            {u"1:\\a", false},
        {u"C:\\a/../..", false},    {u"", false},
        // Devices and pipes are no files; the long forms of drive and share paths are.
        {u"\\\\.\\pipe\\x", false}, {u"\\\\.\\C:\\x", false}, {u"\\\\?\\pipe\\x", false},
        {u"\\\\?\\UNC\\srv\\share\\f", true}, {u"\\\\?\\unc\\srv\\share", false},
        {u"\\\\?\\C:\\", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAbsoluteDropPath(c.path), c.taken) << std::string(c.path.begin(), c.path.end());
}

TEST(DropListTest, MalformedBlocks)
{
    auto wide = [](uint32_t offset, std::u16string_view list, size_t padding = 0) {
        std::vector<uint8_t> block = Header(offset, 1);
        block.resize(offset > 20 && offset < 1000 ? offset : 20, 0);
        AppendWide(block, list);
        block.resize(block.size() + padding, 0);
        return block;
    };
    using V = std::vector<std::u16string>;
    // No closing NUL: the list ends at the block's end, a cut-off path is not taken.
    EXPECT_EQ(Read(wide(20, std::u16string_view(u"C:\\a\0C:\\b\0", 10))), (V{u"C:\\a", u"C:\\b"}));
    EXPECT_EQ(Read(wide(20, std::u16string_view(u"C:\\a\0C:\\bcd", 11))), (V{u"C:\\a"}));
    // Other offsets: a longer header is skipped; inside the header or past the end gives nothing.
    EXPECT_EQ(Read(wide(28, std::u16string_view(u"C:\\a\0\0", 6))), (V{u"C:\\a"}));
    EXPECT_TRUE(Read(wide(8, std::u16string_view(u"C:\\a\0\0", 6))).empty());
    EXPECT_TRUE(Read(wide(0xFFFFFFF0u, std::u16string_view(u"C:\\a\0\0", 6))).empty());
    std::vector<uint8_t> exact = wide(20, std::u16string_view(u"C:\\a\0\0", 6));
    uint32_t past = static_cast<uint32_t>(exact.size());
    std::memcpy(exact.data(), &past, 4);
    EXPECT_TRUE(Read(exact).empty());
    // Too short for a header; an odd last byte; entries that are not paths are skipped.
    std::vector<uint8_t> shortBlock(19, 0);
    EXPECT_TRUE(Read(shortBlock).empty());
    EXPECT_TRUE(ReadDropList(nullptr, 100, Widen).empty());
    std::vector<uint8_t> odd = wide(20, std::u16string_view(u"C:\\a\0", 5));
    odd.push_back('x');
    EXPECT_EQ(Read(odd), (V{u"C:\\a"}));
    EXPECT_EQ(Read(wide(20, std::u16string_view(u"C:\\\0rel\0C:\\ok\0\0", 15))), (V{u"C:\\ok"}));
    // An overlong entry is no path, and the entries after it still count.
    std::u16string longList = u"C:\\" + std::u16string(kDropPathMost, u'a');
    longList.push_back(0);
    longList += u"C:\\b";
    longList.push_back(0);
    longList.push_back(0);
    EXPECT_EQ(Read(wide(20, longList)), (V{u"C:\\b"}));
    // A zero-filled tail after the list is ignored.
    EXPECT_EQ(Read(wide(20, std::u16string_view(u"C:\\a\0\0C:\\b\0", 11), 64)), (V{u"C:\\a"}));
}

TEST(DropListTest, AnsiListsGoThroughTheConverter)
{
    std::vector<uint8_t> block = Header(20, 0);
    const char list[] = "C:\\caf\xE9.txt\0\\\\s\\h\\d\\\0rel\0\0";
    block.insert(block.end(), list, list + sizeof list - 1);
    EXPECT_EQ(Read(block), (std::vector<std::u16string>{u"C:\\caf\u00E9.txt", u"\\\\s\\h\\d\\"}));
    EXPECT_TRUE(ReadDropList(block.data(), block.size(), nullptr).empty());
    // Cut off at the block's end: the unfinished path is dropped.
    std::vector<uint8_t> cut = Header(20, 0);
    const char partial[] = "C:\\a\0C:\\bc";
    cut.insert(cut.end(), partial, partial + sizeof partial - 1);
    EXPECT_EQ(Read(cut), (std::vector<std::u16string>{u"C:\\a"}));
}

} // namespace
} // namespace zrx
