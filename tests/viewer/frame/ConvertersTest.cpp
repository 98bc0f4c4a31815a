/*
 * Tests the path of a text converter module from its file name to decoded text: the name is
 * parsed, a ConverterList loads the modules of the TextConverter folder, detection picks one for
 * some bytes, and decoding returns wide text. Shipped modules serve for real content, while
 * loading rules are tried on copies and fakes in a temporary folder. Entry 0 is Ascii and is there
 * before anything is loaded, so modules start at index 1. Lists loaded from a temporary folder are
 * unloaded before it goes, because Windows does not delete a DLL that is still mapped.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/WinHandles.h"
#include "testkit/TestKit.h"
#include "viewer/frame/Converters.h"

namespace zrx::test {
namespace {

const BYTE* Bytes(const std::string& text) { return reinterpret_cast<const BYTE*>(text.data()); }
int Length(const std::string& text) { return static_cast<int>(text.size()); }

std::wstring ModulePath(const std::wstring& file) { return DistDir() + L"TextConverter\\" + file; }

// The folder of the running test program, where the fake modules lie. The cut is made one past the
// last "\", so the result keeps its closing "\" and a file name can be appended directly.
std::wstring TestBinDir()
{
    wchar_t path[MAX_PATH];
    std::wstring folder(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH));
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

TEST(ConverterFileName, NameAndCodePageComeFromTheFileName)
{
    // The name lies between "CV_" and the last underscore, so CV_932.dll has no room for one. A
    // name of 31 characters is accepted and one of 32 is not; 99999999999 does not fit a 32-bit
    // code page.
    struct Case {
        const wchar_t* file;
        bool accepted;
        std::int32_t codePage;
        const wchar_t* name;
    } cases[] = {
        {L"CV_Shift-JIS_932.dll", true, 932, L"Shift-JIS"},
        {L"CV_UNICODE_65534.dll", true, 65534, L"UNICODE"},
        {L"CV_EUC_JP_51932.dll", true, 51932, L"EUC_JP"}, // the last underscore counts
        {L"cv_lower_932.DLL", true, 932, L"lower"},       // the system matches any case
        {L"CV_0123456789012345678901234567890_1.dll", true, 1, L"0123456789012345678901234567890"},
        {L"CV_01234567890123456789012345678901_1.dll", false}, // 32 characters: no room
        {L"CV_NoCodePage.dll", false},
        {L"CV_932.dll", false},
        {L"CV_Name_.dll", false},
        {L"CV_Name_93a.dll", false},
        {L"CV_Name_-932.dll", false},
        {L"CV_Name_99999999999.dll", false},
        {L"CV_Name_932.dllx", false},
        {L"CV_Name_932.txt", false},
        {L"_CV_Name_932.dll", false},
        {L"XX_Name_932.dll", false},
    };
    for (const Case& c : cases) {
        // The outputs are checked only for accepted names; what a refused name leaves in them is
        // not laid down here.
        std::int32_t codePage = -1;
        std::wstring name = L"unchanged";
        EXPECT_EQ(ParseConverterFileName(c.file, codePage, name), c.accepted) << Narrow(c.file);
        if (c.accepted) {
            EXPECT_EQ(codePage, c.codePage) << Narrow(c.file);
            EXPECT_EQ(name, c.name) << Narrow(c.file);
        }
    }
}

TEST(ConverterList, StartsWithAsciiAndLoadsTheShippedModules)
{
    ConverterList list;
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_STREQ(list.Entries()[0].name, L"Ascii");
    EXPECT_EQ(list.Entries()[0].codePage, 0);

    list.Load(DistDir(), nullptr);
    // Collected in a set, so the order in which the modules were loaded does not matter.
    std::set<std::pair<std::wstring, std::int32_t>> found;
    for (const ConverterEntry& entry : list.Entries().subspan(1)) {
        EXPECT_TRUE(entry.module && entry.entry);
        found.insert({entry.name, entry.codePage});
    }
    const std::set<std::pair<std::wstring, std::int32_t>> expected = {{L"Shift-JIS", 932},
                                                                      {L"UTF8", 65001},
                                                                      {L"EUC-JP", 20932},
                                                                      {L"UNICODE", 65534},
                                                                      {L"JIS", 50220}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(list.Entries()[0].codePage, 0);
    ASSERT_NE(list.FindByName(L"JIS"), nullptr);
    EXPECT_EQ(list.FindByName(L"JIS")->codePage, 50220);
    EXPECT_EQ(list.FindByName(L"jis"), nullptr); // names match exactly

    // Taken before Unload, because the test also wants the module handle in the entry itself
    // cleared, not just a shorter list.
    const ConverterEntry* first = &list.Entries()[1];
    list.Unload();
    EXPECT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(first->module, nullptr);
    // Asks by full path without loading anything; null means that no reference to the DLL is left
    // in this process.
    EXPECT_EQ(::GetModuleHandleW(ModulePath(L"CV_JIS_50220.dll").c_str()), nullptr);
}

// Seven items go into the folder and only CV_Copy_932.dll may become an entry, which makes two
// together with Ascii. The others each break a different rule: file name, module entry, the
// module's own answer, or being a loadable file at all.
TEST(ConverterList, LeavesOutFilesThatAreNotModules)
{
    TempDir program(L"conv");
    const std::wstring folder = program.path() + L"TextConverter\\";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring good = ModulePath(L"CV_Shift-JIS_932.dll");
    ASSERT_TRUE(::CopyFileW(good.c_str(), (folder + L"CV_Copy_932.dll").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW(good.c_str(), (folder + L"CV_NoNumber.dll").c_str(), FALSE));
    // The name part has 36 characters, over the limit of 31.
    ASSERT_TRUE(::CopyFileW(good.c_str(),
                            (folder + L"CV_ThisConverterNameIsMuchTooLongToKeep_932.dll").c_str(),
                            FALSE));
    // This module has the right entry but answers 1 for type -1 only and 0 for every other type,
    // which must count as a refusal.
    ASSERT_TRUE(::CopyFileW((TestBinDir() + L"fake_RefusingModule.dll").c_str(),
                            (folder + L"CV_Refuses_1.dll").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW((TestBinDir() + L"fake_NoEntryModule.dll").c_str(),
                            (folder + L"CV_NoEntry_2.dll").c_str(), FALSE));
    ASSERT_TRUE(WriteFileBytes(folder + L"CV_NotADll_3.dll", std::string("not a program")));
    // A folder whose name fits the pattern perfectly; the name alone must not get it in.
    ASSERT_TRUE(::CreateDirectoryW((folder + L"CV_Folder_4.dll").c_str(), nullptr));

    ConverterList list;
    list.Load(program.path(), nullptr);
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_STREQ(list.Entries()[1].name, L"Copy");
    EXPECT_EQ(list.Entries()[1].codePage, 932);
    // Modules left out are not kept loaded.
    for (const wchar_t* file : {L"CV_Refuses_1.dll", L"CV_NoEntry_2.dll"})
        EXPECT_EQ(::GetModuleHandleW((folder + file).c_str()), nullptr) << Narrow(file);
    list.Unload(); // before the folder goes
}

TEST(ConverterList, KeepsAtMostThirtyOneModules)
{
    TempDir program(L"conv");
    const std::wstring folder = program.path() + L"TextConverter\\";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    // Makes M100 to M132 with code pages 1000 to 1032. Each copy has its own path and name, so
    // none can be dropped as a duplicate of another.
    for (int i = 0; i < 33; ++i) {
        const std::wstring name =
            L"CV_M" + std::to_wstring(100 + i) + L"_" + std::to_wstring(1000 + i) + L".dll";
        ASSERT_TRUE(::CopyFileW(ModulePath(L"CV_UNICODE_65534.dll").c_str(),
                                (folder + name).c_str(), FALSE));
    }
    ConverterList list;
    list.Load(program.path(), nullptr);
    // The limit counts the Ascii entry too, as Entries() includes it.
    EXPECT_EQ(list.Entries().size(), ConverterList::kMaxEntries);
    list.Unload();
}

TEST(ConverterDetection, ShippedModulesChooseTheConverter)
{
    ConverterList list;
    list.Load(DistDir(), nullptr);
    // Ascii and five modules. Stopping here keeps a missing module from showing up as a row of
    // wrong detections below.
    ASSERT_EQ(list.Entries().size(), 6u);
    // The last two cases mark the limit for a cut-off character. After the complete E3 81 93, a
    // tail of E3 82 lacks one byte and the text falls back to Ascii, while a single E3 is forgiven
    // and the text stays UTF8.
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* converter;
    } cases[] = {
        {"7-bit ascii", "Plain text\r\nwith two lines.\r\n", L"Ascii"},
        {"UTF-8 mark wins in pass 11 over JIS escapes", "\xEF\xBB\xBF\x1B$B$\"\x1B(B", L"UTF8"},
        {"UTF-16 mark", std::string("\xFF\xFE\x42\x30", 4), L"UNICODE"},
        {"JIS escapes", "abc\x1B$B$\"$$\x1B(B", L"JIS"},
        {"Shift-JIS", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", L"Shift-JIS"},
        // Second-level kanji: lead bytes 0xE0 and up are Shift-JIS too.
        {"Shift-JIS with lead bytes 0xE0 and up only", "\xE0\x40\xEA\xA4", L"Shift-JIS"},
        {"EUC-JP", "\xA4\xB3\xA4\xF3\xA4\xCB\xA4\xC1\xA4\xCF", L"EUC-JP"},
        {"UTF-8 without a mark", "\xE3\x81\x93\xE3\x82\x93", L"UTF8"},
        {"UTF-8 with a truncated tail", "\xE3\x81\x93\xE3\x82", L"Ascii"},
        {"lone lead byte at the end", "\xE3\x81\x93\xE3", L"UTF8"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(list.Detect(nullptr, Bytes(c.bytes), Length(c.bytes)).name, c.converter)
            << c.what;
    }
    // Null data and a negative length must end in the Ascii entry instead of reaching a module.
    EXPECT_STREQ(list.Detect(nullptr, nullptr, 5).name, L"Ascii");
    EXPECT_STREQ(list.Detect(nullptr, Bytes("\xFF\xFE"), -2).name, L"Ascii");
}

// Two modules of the same pass that both accept a text: the earlier one in the list wins.
TEST(ConverterDetection, ListOrderDecidesBetweenModulesOfOnePass)
{
    UniqueModule euc(::LoadLibraryW(ModulePath(L"CV_EUC-JP_20932.dll").c_str()));
    UniqueModule sjis(::LoadLibraryW(ModulePath(L"CV_Shift-JIS_932.dll").c_str()));
    ASSERT_TRUE(euc && sjis);
    // Builds an entry by hand, without a ConverterList, so that the test decides the order. The
    // entry only borrows the module handle; euc and sjis above must outlive it.
    auto entryOf = [](HMODULE module, std::int32_t codePage) {
        ConverterEntry entry{};
        entry.codePage = codePage;
        entry.module = module;
        entry.entry = reinterpret_cast<TextConvertModuleEntryProc>(
            ::GetProcAddress(module, kTextConvertModuleExport));
        return entry;
    };
    const ConverterEntry eucEntry = entryOf(euc.get(), 20932), sjisEntry = entryOf(sjis.get(), 932);
    ASSERT_TRUE(eucEntry.entry && sjisEntry.entry);
    const std::string both =
        "\x8E\xB1\xA4\xA2"; // EUC-JP katakana and hiragana; Shift-JIS kanji and katakana
    // The empty first element takes the place of the Ascii entry, so the modules start at index 1
    // as they do in a loaded list.
    const std::vector<ConverterEntry> eucFirst = {{}, eucEntry, sjisEntry};
    const std::vector<ConverterEntry> sjisFirst = {{}, sjisEntry, eucEntry};
    EXPECT_EQ(DetectCodePage(eucFirst, nullptr, Bytes(both), Length(both)), 20932);
    EXPECT_EQ(DetectCodePage(sjisFirst, nullptr, Bytes(both), Length(both)), 932);
}

TEST(ConverterDecoding, AsciiUsesTheAnsiCodePageAndModulesTheirOwnDecoder)
{
    ConverterList list;
    list.Load(DistDir(), nullptr);
    const std::string latin = "caf\xE9 \x80";
    // What E9 and 80 become depends on the ANSI code page of the machine, so the expected text is
    // computed with the same code page instead of written out. The 6 bytes fit into the 8
    // characters, and resize cuts the string to the count returned.
    std::wstring expected(8, L'\0');
    expected.resize(
        ::MultiByteToWideChar(CP_ACP, 0, latin.data(), Length(latin), expected.data(), 8));
    // The caller owns the returned memory, and UniqueHGlobal frees it. Reading the handle as a
    // pointer without GlobalLock works because the memory is fixed, where handle and address are
    // the same.
    UniqueHGlobal ascii(
        DecodeWithConverter(list.Entries()[0], nullptr, Bytes(latin), Length(latin)));
    ASSERT_TRUE(ascii);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(ascii.get())), expected);

    const std::string sjis = "\x82\xA0";
    UniqueHGlobal text(
        DecodeWithConverter(*list.FindByName(L"Shift-JIS"), nullptr, Bytes(sjis), Length(sjis)));
    ASSERT_TRUE(text);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(text.get())), L"\x3042");

    // A two-byte file FF FE read as UTF-16 is an empty text, not a failure.
    const std::string mark("\xFF\xFE", 2);
    UniqueHGlobal empty(
        DecodeWithConverter(*list.FindByName(L"UNICODE"), nullptr, Bytes(mark), Length(mark)));
    ASSERT_TRUE(empty);
    EXPECT_EQ(static_cast<const wchar_t*>(empty.get())[0], L'\0');

    // No converter, Ascii included, may return memory for null data, a negative length or a length
    // of 0. Zero bytes are thus a failure, unlike the lone mark above, which gives an empty text.
    for (const ConverterEntry& entry : list.Entries()) {
        EXPECT_EQ(DecodeWithConverter(entry, nullptr, nullptr, 4), nullptr) << Narrow(entry.name);
        EXPECT_EQ(DecodeWithConverter(entry, nullptr, Bytes(latin), -1), nullptr)
            << Narrow(entry.name);
        EXPECT_EQ(DecodeWithConverter(entry, nullptr, Bytes(latin), 0), nullptr)
            << Narrow(entry.name);
    }
}

} // namespace
} // namespace zrx::test
