/*
 * Builds buffers of directory change records byte by byte and checks which changes
 * ParseNotifications reads from them. Buffer lays out the records with PutU32, Parse hands the
 * bytes to the parser, and Change and Show supply the expected values and the text for failures.
 * The tests go from well-formed records through rename pairs and refused paths to damaged offsets
 * and lengths. They share no state, so they can run in any order.
 */
#include "zrx/browse/NotificationParser.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zrx {
namespace {

// `action` is the raw code from the system, not the CHANGE_ kind the parser answers with, so a
// test can also put in a code the parser doesn't know.
struct Record {
    uint32_t action;
    std::u16string name;
};

// Writes the low byte first, one byte at a time, so `at` needs no alignment; packed records start
// at offsets such as 22. The four bytes must already exist in the vector.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A buffer as the system fills it: records on 32-bit boundaries (Windows) or packed (Wine), the
// last one's offset 0.
std::vector<uint8_t> Buffer(const std::vector<Record>& records, bool packed = false)
{
    std::vector<uint8_t> bytes;
    for (size_t r = 0; r < records.size(); ++r) {
        size_t at = bytes.size();
        size_t nameBytes = records[r].name.size() * 2;
        // A five-letter name takes 12 + 10 = 22 bytes, which is rounded up to 24 when aligned and
        // stays 22 when packed.
        size_t length = packed ? kNotifyHeaderBytes + nameBytes : (kNotifyHeaderBytes + nameBytes + 3) / 4 * 4;
        bytes.resize(at + length, 0);
        // The offset counts from the start of this record, not of the buffer, so it equals the
        // record's own length.
        PutU32(bytes, at, r + 1 < records.size() ? static_cast<uint32_t>(length) : 0);
        PutU32(bytes, at + 4, records[r].action);
        // The length is in bytes, not characters, and the name has no terminator.
        PutU32(bytes, at + 8, static_cast<uint32_t>(nameBytes));
        for (size_t i = 0; i < records[r].name.size(); ++i) {
            bytes[at + 12 + 2 * i] = static_cast<uint8_t>(records[r].name[i]);
            bytes[at + 13 + 2 * i] = static_cast<uint8_t>(records[r].name[i] >> 8);
        }
    }
    return bytes;
}

std::vector<ParsedChange> Parse(const std::vector<uint8_t>& bytes) { return ParseNotifications(bytes.data(), bytes.size()); }

ParsedChange Change(uint32_t kind, std::u16string folder, std::u16string name, std::u16string oldName = {})
{
    return {kind, std::move(folder), std::move(name), std::move(oldName)};
}

// For failure messages only. Characters outside ASCII become '?', so two different names can look
// the same here; the tests compare the changes themselves.
std::string Show(const std::vector<ParsedChange>& changes)
{
    std::string text;
    for (const auto& c : changes) {
        text += std::to_string(c.kind) + ":";
        for (char16_t ch : c.folder + u"|" + c.name + u"|" + c.oldName)
            text += ch < 128 ? static_cast<char>(ch) : '?';
        text += " ";
    }
    return text;
}

TEST(NotificationParserTest, RecordsBecomeChangesWithTheirFolderSplitOff)
{
    // Five records give four changes: the unknown action 9 is dropped without ending the walk, and
    // the record behind it is still read.
    auto changes = Parse(Buffer({{NOTIFY_ADDED, u"a.txt"},
                                 {NOTIFY_REMOVED, u"sub\\deep\\b.txt"},
                                 {NOTIFY_MODIFIED, u"c"},
                                 {9, u"unknown action"},
                                 {NOTIFY_ADDED, u"\u65e5\u672c.txt"}}));
    std::vector<ParsedChange> expected{Change(CHANGE_ADDED, u"", u"a.txt"), Change(CHANGE_REMOVED, u"sub\\deep\\", u"b.txt"),
                                       Change(CHANGE_MODIFIED, u"", u"c"), Change(CHANGE_ADDED, u"", u"\u65e5\u672c.txt")};
    EXPECT_EQ(changes, expected) << Show(changes);
}

// An old half pairs only with a new half that follows directly and lies in the same folder;
// otherwise it becomes a removal. A new half without a partner stays a rename with an empty old
// name, except after an old half from another folder, where it becomes an addition. A skipped
// record between the halves also parts them, though it yields no change.
TEST(NotificationParserTest, RenameHalvesArePairedAndStrayHalvesStillTellTheTruth)
{
    const struct {
        const char* what;
        std::vector<Record> records;
        std::vector<ParsedChange> expected;
    } cases[] = {
        {"pair", {{NOTIFY_RENAMED_OLD, u"a"}, {NOTIFY_RENAMED_NEW, u"b"}}, {Change(CHANGE_RENAMED, u"", u"b", u"a")}},
        {"pair in a subfolder",
         {{NOTIFY_RENAMED_OLD, u"d\\a"}, {NOTIFY_RENAMED_NEW, u"d\\b"}},
         {Change(CHANGE_RENAMED, u"d\\", u"b", u"a")}},
        {"old half last", {{NOTIFY_ADDED, u"x"}, {NOTIFY_RENAMED_OLD, u"a"}},
         {Change(CHANGE_ADDED, u"", u"x"), Change(CHANGE_REMOVED, u"", u"a")}},
        {"new half alone", {{NOTIFY_RENAMED_NEW, u"b"}}, {Change(CHANGE_RENAMED, u"", u"b")}},
        {"something between the halves",
         {{NOTIFY_RENAMED_OLD, u"a"}, {NOTIFY_ADDED, u"x"}, {NOTIFY_RENAMED_NEW, u"b"}},
         {Change(CHANGE_REMOVED, u"", u"a"), Change(CHANGE_ADDED, u"", u"x"), Change(CHANGE_RENAMED, u"", u"b")}},
        {"two old halves",
         {{NOTIFY_RENAMED_OLD, u"a"}, {NOTIFY_RENAMED_OLD, u"c"}, {NOTIFY_RENAMED_NEW, u"d"}},
         {Change(CHANGE_REMOVED, u"", u"a"), Change(CHANGE_RENAMED, u"", u"d", u"c")}},
        {"halves in two folders",
         {{NOTIFY_RENAMED_OLD, u"x\\a"}, {NOTIFY_RENAMED_NEW, u"y\\b"}},
         {Change(CHANGE_REMOVED, u"x\\", u"a"), Change(CHANGE_ADDED, u"y\\", u"b")}},
        {"unusable record between the halves",
         {{NOTIFY_RENAMED_OLD, u"a"}, {NOTIFY_ADDED, u"..\\evil"}, {NOTIFY_RENAMED_NEW, u"b"}},
         {Change(CHANGE_REMOVED, u"", u"a"), Change(CHANGE_RENAMED, u"", u"b")}},
    };
    for (const auto& c : cases) {
        auto changes = Parse(Buffer(c.records));
        EXPECT_EQ(changes, c.expected) << c.what << ": " << Show(changes);
    }
}

TEST(NotificationParserTest, PathsThatLeaveTheWatchedFolderAreSkipped)
{
    for (const char16_t* path : {u"..", u"..\\x", u"a\\..\\..\\b", u"\\abs", u"a\\\\b", u"a\\", u".", u"a\\.\\b",
                                 u"c:x", u"C:\\Windows", u"a/b", u"file.txt:stream"}) {
        std::u16string name(path);
        // The usable record behind the refused one shows that one bad path doesn't cost the rest
        // of the buffer.
        auto changes = Parse(Buffer({{NOTIFY_ADDED, name}, {NOTIFY_ADDED, u"ok"}}));
        EXPECT_EQ(changes, (std::vector<ParsedChange>{Change(CHANGE_ADDED, u"", u"ok")})) << Show(changes);
    }
    // The count is needed: without it the string would end at the embedded null and hold just "a".
    std::u16string withNul(u"a\0b", 3);
    EXPECT_FALSE(IsInsideRelativePath(withNul));
    // Dots are refused only when they make up a whole component, so names that merely begin or end
    // with them pass.
    EXPECT_TRUE(IsInsideRelativePath(u"..a\\b..\\.c"));
}

// Hostile buffers: every offset and length comes from outside.
TEST(NotificationParserTest, OffsetsAndLengthsAreBoundByTheBuffer)
{
    const std::vector<uint8_t> good = Buffer({{NOTIFY_ADDED, u"first"}, {NOTIFY_ADDED, u"second"}});
    const size_t second = 12 + 12;  // "first" is 10 bytes: the record takes 24 with padding
    const std::vector<ParsedChange> firstOnly{Change(CHANGE_ADDED, u"", u"first")};
    const std::vector<ParsedChange> both{Change(CHANGE_ADDED, u"", u"first"), Change(CHANGE_ADDED, u"", u"second")};

    // Each case overwrites one 32-bit field and may shorten the size. Where 24 is written at 0 the
    // field keeps its value and the size alone matters. The second name starts at 24 + 12 = 36, so
    // a length of 14 would end at 50 in a buffer of 48. With an odd length the record is dropped,
    // but its offset is still followed.
    const struct {
        const char* what;
        size_t at;      // where to write
        uint32_t value;
        size_t size;    // bytes handed to the parser
        std::vector<ParsedChange> expected;
    } cases[] = {
        {"whole buffer", 0, 24, good.size(), both},
        {"offset past the end", 0, 0x1000, good.size(), firstOnly},
        {"offset at the very end", 0, static_cast<uint32_t>(good.size()), good.size(), firstOnly},
        {"offset into its own name", 0, 16, good.size(), firstOnly},
        {"huge offset", 0, 0xFFFFFFF0u, good.size(), firstOnly},
        {"name longer than the buffer", 8, 0xFFFFFFFEu, good.size(), {}},
        {"second name runs past the end", second + 8, 14, good.size(), firstOnly},
        {"odd name length", 8, 9, good.size(), {Change(CHANGE_ADDED, u"", u"second")}},
        {"cut inside the second header", 0, 24, second + 8, firstOnly},
        {"cut inside the second name", 0, 24, second + 13, firstOnly},
        {"cut inside the first header", 0, 24, 11, {}},
        {"nothing at all", 0, 24, 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, c.at, c.value);
        auto changes = ParseNotifications(bytes.data(), c.size);
        EXPECT_EQ(changes, c.expected) << c.what << ": " << Show(changes);
    }
    EXPECT_TRUE(ParseNotifications(nullptr, 100).empty());
}

TEST(NotificationParserTest, PackedRecordsAreReadLikeAlignedOnes)
{
    const std::vector<Record> records{{NOTIFY_RENAMED_OLD, u"a.txt"}, {NOTIFY_RENAMED_NEW, u"b.txt"}, {NOTIFY_ADDED, u"c"}};
    auto packed = Buffer(records, true);
    // 58 bytes in total, with the second record at 22, which is no multiple of four.
    EXPECT_EQ(packed.size(), 12u + 10 + 12 + 10 + 12 + 2);
    EXPECT_EQ(Parse(packed), Parse(Buffer(records)));
    EXPECT_EQ(Parse(packed), (std::vector<ParsedChange>{Change(CHANGE_RENAMED, u"", u"b.txt", u"a.txt"), Change(CHANGE_ADDED, u"", u"c")}));
}

TEST(NotificationParserTest, AFullBufferOfShortRecordsIsReadToTheEnd)
{
    std::vector<Record> records;
    // Two letters make a record of 12 + 4 = 16 bytes with no padding, so 512 records fill 8192
    // bytes exactly. The names repeat after 26, and the equal counts show that the parser doesn't
    // merge repeats.
    for (int i = 0; i < 8192 / 16; ++i)
        records.push_back({NOTIFY_MODIFIED, u"f" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26))});
    auto bytes = Buffer(records);
    ASSERT_EQ(bytes.size(), 8192u);
    EXPECT_EQ(Parse(bytes).size(), records.size());
}

} // namespace
} // namespace zrx
