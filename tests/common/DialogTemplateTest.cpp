/*
 * Builds dialog templates in memory, byte by byte, and checks that they survive parsing and
 * writing back, that a new font can be put in, and that cut-off input is refused. Two makers, one
 * for the plain layout and one for the extended one, feed a table that the tests loop over, so a
 * check applies to both layouts unless it branches on the extended flag. The last test sends
 * dialogs from the running module's own resources down the same parse and write path, so those
 * have to be linked into the test program.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "common/DialogTemplate.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian byte assembly for hand-made templates.
struct Build {
    Bytes b;
    Build& w(uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); return *this; }
    // The low word goes first, so 0x80C800C0 ends up as the bytes C0 00 C8 80.
    Build& d(uint32_t v) { return w(uint16_t(v)).w(uint16_t(v >> 16)); }
    // The closing zero is written for empty text too, so a string takes at least two bytes.
    Build& s(std::u16string_view text) { for (char16_t c : text) w(c); return w(0); }
    Build& raw(std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); return *this; }
    // Padding is counted from the start of the buffer, which is right only because a template
    // begins at offset 0.
    Build& align() { while (b.size() % 4) b.push_back(0); return *this; }
};

constexpr uint32_t kStyle = 0x80C800C0;  // popup, caption, sysmenu, modal frame, set-font

// DIALOG: a button (ordinal class, text title, 3 bytes of creation data) and a static (ordinal
// class, ordinal title); the odd data length makes the second item need padding.
Bytes PlainTemplate(bool withFont = true)
{
    Build t;
    // Bit 0x40 announces the font block, so it has to be cleared whenever the size and face below
    // are left out.
    t.d(withFont ? kStyle : kStyle & ~0x40u).d(0).w(2).w(0).w(0).w(200).w(90);
    // The two zero words stand for no menu and the default window class; the caption follows.
    t.w(0).w(0).s(u"Plain");
    if (withFont)
        t.w(8).s(u"MS Shell Dlg");
    // 0xFFFF says that an ordinal follows instead of text. The 3 counts just the data bytes after
    // it. With the font, this item runs from byte 64 to 97, so the next one needs three zeros to
    // start at 100.
    t.align().d(0x50010000).d(0).w(4).w(4).w(40).w(14).w(1).w(0xFFFF).w(0x80).s(u"OK").w(3).raw({7, 8, 9});
    t.align().d(0x50000003).d(0).w(4).w(20).w(20).w(20).w(4612).w(0xFFFF).w(0x82).w(0xFFFF).w(300).w(0);
    return t.b;
}

Bytes ExTemplate(bool withFont = true)
{
    Build t;
    // Version 1 followed by 0xFFFF marks the extended layout. The extended style comes before the
    // style here, the reverse of the plain layout.
    t.w(1).w(0xFFFF).d(55).d(0x80).d(withFont ? kStyle : kStyle & ~0x40u).w(2).w(0).w(0).w(200).w(90);
    t.w(0xFFFF).w(77).s(u"MyClass").s(u"Extended");
    // The extended font block has weight, italic and charset between the size and the face; the
    // plain one has no room for them.
    if (withFont)
        t.w(9).w(700).raw({1, 128}).s(u"Tahoma");
    // Item ids take 32 bits here and 16 in the plain layout, and each item begins with a help id.
    t.align().d(9).d(0x200).d(0x50010000).w(4).w(4).w(40).w(14).d(4614).s(u"Button").s(u"Go").w(5).raw({1, 2, 3, 4, 5});
    t.align().d(0).d(0).d(0x50000003).w(4).w(20).w(20).w(20).d(4612).w(0xFFFF).w(0x82).w(0xFFFF).w(300).w(0);
    return t.b;
}

struct Case {
    const char* name;
    // The argument chooses whether the template carries a font block.
    Bytes (*make)(bool);
    bool extended;
};
const Case kCases[] = {{"DIALOG", PlainTemplate, false}, {"DIALOGEX", ExTemplate, true}};

TEST(DialogTemplate, RoundTripsBothKindsByteForByte)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes in = c.make(true);
        auto parsed = zrx::ParseDialogTemplate(in.data(), in.size());
        // The parse result is dereferenced from here on, so a failure has to end the test.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->extended, c.extended);
        ASSERT_EQ(parsed->items.size(), 2u);
        if (c.extended) {
            EXPECT_EQ(zrx::FieldText(parsed->items[0].windowClass), u"Button");
        } else {
            EXPECT_EQ(zrx::FieldOrdinal(parsed->items[0].windowClass), 0x80);
        }
        EXPECT_EQ(zrx::FieldOrdinal(parsed->items[1].title), 300);
        EXPECT_EQ(zrx::FieldOrdinal(parsed->items[1].windowClass), 0x82);
        EXPECT_EQ(parsed->items[0].creationData.size(), c.extended ? 5u : 3u);
        // Comparing whole buffers covers padding and the choice between ordinal and text as well.
        // The extended template is 170 bytes long, not a multiple of four, so zeros added after
        // the last item would fail here.
        EXPECT_EQ(zrx::WriteDialogTemplate(*parsed), in);
    }
}

TEST(DialogTemplate, RebuildPutsTheFontInAndLeavesTheRest)
{
    for (const Case& c : kCases) {
        for (bool withFont : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withFont ? " with font" : " without font"));
            Bytes in = c.make(withFont);
            // The new face is longer than both old ones, so the items move and have to be aligned
            // afresh at their new offsets.
            Bytes out = zrx::RebuildDialogTemplate(in.data(), in.size(), u"Segoe UI Long Name", 11);
            ASSERT_FALSE(out.empty());
            auto before = zrx::ParseDialogTemplate(in.data(), in.size());
            auto after = zrx::ParseDialogTemplate(out.data(), out.size());
            ASSERT_TRUE(before && after);
            // The font bit has to be on even when the input had none, or readers would take the
            // new font block for items. The other style bits stay as they were.
            EXPECT_TRUE(after->Style() & 0x40);
            EXPECT_EQ(after->Style() & ~0x40u, before->Style() & ~0x40u);
            EXPECT_EQ(after->face, u"Segoe UI Long Name");
            EXPECT_EQ(after->pointSize, 11);
            // Only an extended template with a font has a weight, italic flag and charset to carry
            // over.
            if (c.extended && withFont) {
                EXPECT_EQ(after->weight, 700);
                EXPECT_EQ(after->italic, 1);
                EXPECT_EQ(after->charset, 128);
            }
            EXPECT_EQ(after->menu, before->menu);
            EXPECT_EQ(after->windowClass, before->windowClass);
            EXPECT_EQ(after->title, before->title);
            ASSERT_EQ(after->items.size(), before->items.size());
            for (size_t i = 0; i < before->items.size(); ++i) {
                EXPECT_EQ(after->items[i].header, before->items[i].header);
                EXPECT_EQ(after->items[i].windowClass, before->items[i].windowClass);
                EXPECT_EQ(after->items[i].title, before->items[i].title);
                EXPECT_EQ(after->items[i].creationData, before->items[i].creationData);
            }
            // Rebuilding again with the same font changes nothing.
            EXPECT_EQ(zrx::RebuildDialogTemplate(out.data(), out.size(), u"Segoe UI Long Name", 11), out);
        }
    }
}

TEST(DialogTemplate, EveryCutShortTemplateIsRefused)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes in = c.make(true);
        // Every length from zero up to one byte short is tried. The missing bytes still lie in
        // memory behind the given size, so a parser that reads too far would succeed and fail the
        // test instead of crashing.
        for (size_t size = 0; size < in.size(); ++size) {
            EXPECT_FALSE(zrx::ParseDialogTemplate(in.data(), size)) << size;
            EXPECT_TRUE(zrx::RebuildDialogTemplate(in.data(), size, u"X", 9).empty()) << size;
        }
    }
}

// The templates the resource compiler made for the tests round-trip too.
TEST(DialogTemplate, ResourceTemplatesRoundTrip)
{
    HMODULE self = ::GetModuleHandleW(nullptr);
    for (int id : {4601, 4602}) {
        SCOPED_TRACE(id);
        // Type 5 is the system's number for dialog resources.
        HRSRC info = ::FindResourceW(self, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
        ASSERT_TRUE(info);
        // The pointer leads into the loaded module's own memory, so there is nothing to free.
        auto* data = static_cast<const uint8_t*>(::LockResource(::LoadResource(self, info)));
        size_t size = ::SizeofResource(self, info);
        auto parsed = zrx::ParseDialogTemplate(data, size);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->extended, id == 4602);
        Bytes out = zrx::WriteDialogTemplate(*parsed);
        // This has to hold before the comparison below, which reads out.size() bytes from the
        // resource.
        ASSERT_LE(out.size(), size);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), data));
        // Only padding may follow.
        EXPECT_TRUE(std::all_of(data + out.size(), data + size, [](uint8_t b) { return b == 0; }));
        bool sawOrdinalTitle = false;
        for (const auto& item : parsed->items)
            sawOrdinalTitle |= zrx::FieldOrdinal(item.title) == 32516;
        EXPECT_TRUE(sawOrdinalTitle);
        if (id == 4602) {
            const auto& go = parsed->items[1];
            EXPECT_EQ(zrx::FieldText(go.windowClass), u"BUTTON");
            EXPECT_EQ(go.creationData, (Bytes{0x34, 0x12, 0x78, 0x56, 'a', 'b'}));
        }
    }
}

} // namespace
