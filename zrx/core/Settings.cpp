/*
 * Loads the program's settings from INI files into one shared AppSettings and writes changes back
 * key by key. Tables tie section and key names to members; ReadSettings walks them, remembers both
 * file paths and builds a record for each table integer that belongs to the global file.
 * ChangeSetting, SetReferenceFolder, SetStartupFolder and the writers without a file argument use
 * the remembered paths, so ReadSettings has to run before them. The three setters change memory
 * before the file, so a failed write still leaves the new value in use.
 */
#include "zrx/core/Settings.h"

#include <algorithm>

#include "common/Format.h"
#include "zrx/core/IniFile.h"

namespace zrx {
namespace {

// Colour keys may come from a colour set's file instead of the global one.
enum class Source { Global, ColorSource };

// One integer key of the global file (or the colour source), in table order.
struct IntegerKey {
    const wchar_t* section;
    const wchar_t* key;
    // A function, because a member pointer cannot reach into a nested part such as
    // file.fontheight.
    std::int32_t& (*member)(AppSettings&);
    Source source;
};

struct TextKey {
    const wchar_t* section;
    const wchar_t* key;
    std::wstring& (*member)(AppSettings&);
    // Handed to the INI reader as the length limit. Font faces get LF_FACESIZE - 1, since LOGFONT
    // needs the last place for the terminator.
    size_t maxChars;
};

// The lambda captures nothing, so it converts to the plain function pointer the table stores; expr
// has to name its parameter s.
#define ZRX_INT(section, key, expr, source) \
    IntegerKey{section, key, [](AppSettings& s) -> std::int32_t& { return expr; }, Source::source}
#define ZRX_TEXT(section, key, expr, maxChars) \
    TextKey{section, key, [](AppSettings& s) -> std::wstring& { return expr; }, maxChars}

// A new integer setting needs a member and a row here; reading, recording and ChangeSetting follow
// from the table.
const IntegerKey kIntegerKeys[] = {
    ZRX_INT(L"SYSTEM", L"networkwaitdelay", s.networkwaitdelay, Global),
    ZRX_INT(L"SYSTEM", L"ejectwaitdelay", s.ejectwaitdelay, Global),
    ZRX_INT(L"SYSTEM", L"codepage", s.codepage, Global),
    ZRX_INT(L"SYSTEM", L"deletetrash", s.deletetrash, Global),
    ZRX_INT(L"SYSTEM", L"reportaftercopy", s.reportaftercopy, Global),
    ZRX_INT(L"SYSTEM", L"autofolderopen", s.autofolderopen, Global),
    ZRX_INT(L"SYSTEM", L"autofolderscroll", s.autofolderscroll, Global),
    ZRX_INT(L"SYSTEM", L"intelisort", s.intelisort, Global),
    ZRX_INT(L"SYSTEM", L"foldernosort", s.foldernosort, Global),
    ZRX_INT(L"SYSTEM", L"partffnwait", s.partffnwait, Global),
    ZRX_INT(L"SYSTEM", L"intelirename", s.intelirename, Global),
    ZRX_INT(L"SYSTEM", L"inteliscroll", s.inteliscroll, Global),
    ZRX_INT(L"SYSTEM", L"primarydisplay", s.primarydisplay, Global),
    ZRX_INT(L"SYSTEM", L"filelistfolderdrop", s.filelistfolderdrop, Global),
    ZRX_INT(L"DISPLAY", L"fileicon", s.fileicon, Global),
    ZRX_INT(L"DISPLAY", L"clickfullview", s.clickfullview, Global),
    ZRX_INT(L"DISPLAY", L"underline", s.underline, Global),
    ZRX_INT(L"DISPLAY", L"partffntips", s.partffntips, Global),
    ZRX_INT(L"DISPLAY", L"dialogopendelay", s.dialogopendelay, Global),
    ZRX_INT(L"DISPLAY", L"maxextlength", s.maxextlength, Global),
    ZRX_INT(L"DISPLAY", L"dispiconadvance", s.dispiconadvance, Global),
    ZRX_INT(L"ICONOVERLAY", L"use", s.use, Global),
    ZRX_INT(L"ICONOVERLAY", L"delaytime", s.delaytime, Global),
    ZRX_INT(L"COLOR", L"inverttripleatb", s.inverttripleatb, ColorSource),
    ZRX_INT(L"COLOR", L"clipboardmarkfolder", s.clipboardmarkfolder, ColorSource),
    ZRX_INT(L"COLOR", L"clipboardmarkfile", s.clipboardmarkfile, ColorSource),
    ZRX_INT(L"FILE", L"fontheight", s.file.fontheight, Global),
    ZRX_INT(L"FOLDER", L"fontheight", s.folder.fontheight, Global),
    ZRX_INT(L"DIALOG", L"fontheight", s.dialog.fontheight, Global),
    ZRX_INT(L"PATH", L"historycount", s.historycount, Global),
    ZRX_INT(L"DRIVE", L"showactive", s.drive.showactive, Global),
    ZRX_INT(L"DRIVE", L"showromalways", s.drive.showromalways, Global),
    ZRX_INT(L"LIBRARY", L"showactive", s.library.showactive, Global),
    ZRX_INT(L"USER", L"showactive", s.user.showactive, Global),
};

// Face names go into LOGFONT, which holds 31 characters and the terminator.
constexpr size_t kReferenceFolderChars = 256;

const TextKey kTextKeys[] = {
    ZRX_TEXT(L"SYSTEM", L"imageset", s.imageset, 256),
    ZRX_TEXT(L"SYSTEM", L"startup", s.startup, 1024),
    ZRX_TEXT(L"COLOR", L"colorset", s.colorset, 32),
    ZRX_TEXT(L"FILE", L"fontfacename", s.file.fontfacename, LF_FACESIZE - 1),
    ZRX_TEXT(L"FOLDER", L"fontfacename", s.folder.fontfacename, LF_FACESIZE - 1),
    ZRX_TEXT(L"DIALOG", L"fontfacename", s.dialog.fontfacename, LF_FACESIZE - 1),
};

#undef ZRX_INT
#undef ZRX_TEXT

// Kept apart from the other integers because these are unsigned, read as text through
// ParseViewValue and written in hexadecimal.
struct ViewKey {
    const wchar_t* key;
    std::uint32_t AppSettings::*member;
};
const ViewKey kViewKeys[] = {
    {L"viewitem", &AppSettings::viewitem},
    {L"viewtype", &AppSettings::viewtype},
    {L"sortmode", &AppSettings::sortmode},
};
constexpr size_t kViewValueChars = 31;

// Records carry only what goes back to the global file: the colour integers belong to the
// colour dialog, which writes its own source.
bool IsRecorded(const IntegerKey& entry) { return entry.source == Source::Global; }

SettingsFiles& MutableFiles()
{
    static SettingsFiles files;
    return files;
}

// Built on first use, so a writer can be added during static initialization whatever order the
// files start in.
std::vector<BandWriter>& BandWriters()
{
    static std::vector<BandWriter> writers;
    return writers;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    // Ordinal comparison ignores case without depending on the user's language.
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

void CopyCut(wchar_t (&target)[32], std::wstring_view text)
{
    // One of the 32 places stays free for the terminator, so a 40-character name keeps its first
    // 31.
    size_t n = std::min(text.size(), std::size(target) - 1);
    std::copy_n(text.data(), n, target);
    target[n] = L'\0';
}

} // namespace

AppSettings& Settings()
{
    static AppSettings settings;
    return settings;
}

const SettingsFiles& SettingFiles() { return MutableFiles(); }

AppSettings DefaultSettings(int osMajorVersion)
{
    AppSettings settings;
    // From Windows 10 on the system itself scrolls the window under the cursor.
    settings.inteliscroll = osMajorVersion < 10 ? 1 : 0;
    return settings;
}

std::wstring ColorSourceFile(const std::wstring& globalFile, const std::wstring& colorset)
{
    if (colorset.empty())
        return globalFile;
    // D:\Tools\ZRX.ini with the set Dark gives D:\Tools\ColorSet\Dark.ini.
    size_t slash = globalFile.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : globalFile.substr(0, slash + 1);
    return folder + L"ColorSet\\" + colorset + L".ini";
}

void ReadSettingsInto(AppSettings& settings, const std::wstring& globalFile, const std::wstring& instanceFile,
                      int osMajorVersion)
{
    // This copy stays untouched, so a key can still fall back to its default while settings is
    // being filled.
    AppSettings defaults = DefaultSettings(osMajorVersion);
    settings = defaults;

    // Texts come first because colorset decides which file the colour integers are read from.
    for (const TextKey& entry : kTextKeys)
        entry.member(settings) = IniReadString(globalFile, entry.section, entry.key, entry.member(defaults).c_str(), entry.maxChars);
    settings.referencefolder.Set(IniReadString(globalFile, L"ICONOVERLAY", L"referencefolder",
                                               defaults.referencefolder.Snapshot().c_str(), kReferenceFolderChars));

    const std::wstring colorSource = ColorSourceFile(globalFile, settings.colorset);
    for (const IntegerKey& entry : kIntegerKeys) {
        const std::wstring& file = entry.source == Source::ColorSource ? colorSource : globalFile;
        entry.member(settings) = IniReadInt(file, entry.section, entry.key, entry.member(defaults));
    }
    // The options dialog keeps this within 3..253; a hand-edited file must not get past it,
    // the extension column is laid out for no more.
    settings.maxextlength = std::clamp(settings.maxextlength, 3, 253);

    for (const ViewKey& entry : kViewKeys) {
        std::wstring text = IniReadString(globalFile, L"FILE", entry.key, L"", kViewValueChars);
        settings.*entry.member = ParseViewValue(text, defaults.*entry.member);
    }

    // Position and size may come from the global file, while separator and scaler are looked up in
    // the instance file alone.
    settings.x = ReadWindowValue(instanceFile, globalFile, L"x");
    settings.y = ReadWindowValue(instanceFile, globalFile, L"y");
    settings.xsize = ReadWindowValue(instanceFile, globalFile, L"xsize");
    settings.ysize = ReadWindowValue(instanceFile, globalFile, L"ysize");
    settings.separator = IniReadInt(instanceFile, L"WINDOW", L"separator", defaults.separator);
    settings.scaler = IniReadInt(instanceFile, L"WINDOW", L"scaler", defaults.scaler);
    settings.instancestartup = IniReadString(instanceFile, L"SYSTEM", L"startup", L"", 1024);
}

AppSettings& ReadSettings(const std::wstring& globalFile, const std::wstring& instanceFile, int osMajorVersion)
{
    AppSettings& settings = Settings();
    ReadSettingsInto(settings, globalFile, instanceFile, osMajorVersion);
    // From here on the writers without a file argument have their target.
    MutableFiles() = SettingsFiles{globalFile, instanceFile};

    std::vector<SettingRecord>& records = SettingRecords();
    // Rebuilt from scratch, so a second read does not double the records; pointers from
    // FindSettingRecord are invalid afterwards. The values are taken after the clamp, so a
    // maxextlength of 300 in the file is recorded as 253.
    records.clear();
    for (const IntegerKey& entry : kIntegerKeys) {
        if (IsRecorded(entry))
            records.push_back(MakeSettingRecord(entry.section, entry.key, entry.member(settings)));
    }
    return settings;
}

SettingRecord MakeSettingRecord(std::wstring_view section, std::wstring_view key, std::int32_t value)
{
    SettingRecord record{};
    CopyCut(record.section, section);
    CopyCut(record.key, key);
    record.value = value;
    return record;
}

bool WriteSetting(const SettingRecord& record, const std::wstring& file)
{
    return IniWriteString(file, record.section, record.key, Format(L"%d", record.value));
}

bool WriteSetting(const SettingRecord& record) { return WriteSetting(record, SettingFiles().global); }

std::vector<SettingRecord>& SettingRecords()
{
    static std::vector<SettingRecord> records;
    return records;
}

SettingRecord* FindSettingRecord(const wchar_t* section, const wchar_t* key)
{
    // The names asked for are cut the same way as the stored ones, so both sides compare in the
    // same form.
    SettingRecord probe = MakeSettingRecord(section, key, 0);
    for (SettingRecord& record : SettingRecords()) {
        if (EqualNoCase(record.section, probe.section) && EqualNoCase(record.key, probe.key))
            return &record;
    }
    return nullptr;
}

// True means the new value was written to the file; false covers an unknown key, an unchanged
// value and a failed write alike. Colour integers have no record, so they count as unknown.
bool ChangeSetting(const wchar_t* section, const wchar_t* key, std::int32_t value)
{
    SettingRecord* record = FindSettingRecord(section, key);
    if (!record)
        return false;
    // The live member is set even when the record already holds the value, which brings the two
    // together again if the member was changed directly.
    for (const IntegerKey& entry : kIntegerKeys) {
        if (IsRecorded(entry) && EqualNoCase(entry.section, record->section) && EqualNoCase(entry.key, record->key))
            entry.member(Settings()) = value;
    }
    if (record->value == value)
        return false;
    record->value = value;
    return WriteSetting(*record);
}

bool WriteViewValue(const std::wstring& file, const wchar_t* key, std::uint32_t value)
{
    // Eight digits with leading zeros: 16 becomes 0x00000010.
    return IniWriteString(file, L"FILE", key, Format(L"0x%08X", static_cast<unsigned>(value)));
}

bool WriteViewValue(const wchar_t* key, std::uint32_t value) { return WriteViewValue(SettingFiles().global, key, value); }

void WriteViewValues(const AppSettings& settings)
{
    IniFileHold hold(SettingFiles().global);
    for (const ViewKey& entry : kViewKeys)
        WriteViewValue(entry.key, settings.*entry.member);
}

int ReadWindowValue(const std::wstring& instanceFile, const std::wstring& globalFile, const wchar_t* key)
{
    // Numbers here are short; 31 characters hold any 32-bit value with room for junk behind it.
    for (const std::wstring* file : {&instanceFile, &globalFile}) {
        if (file->empty())
            continue;
        // The first file that has the key decides, whatever its text; the global file is asked
        // when the instance file lacks the key.
        if (std::optional<std::wstring> text = IniReadStringIfPresent(*file, L"WINDOW", key, 31))
            return ParseSignedDecimal(*text);
    }
    // CreateWindowExW takes this value as a request for the system's own choice.
    return CW_USEDEFAULT;
}

int ReadWindowValue(const wchar_t* key)
{
    return ReadWindowValue(SettingFiles().instance, SettingFiles().global, key);
}

void AddBandWriter(BandWriter writer)
{
    // An empty function would throw when SaveWindowPlacement calls it, so it is not taken in.
    if (writer)
        BandWriters().push_back(std::move(writer));
}

void ClearBandWriters() { BandWriters().clear(); }

void WritePlacementValues(const std::wstring& file, const RECT& rect, int separator, int scaler)
{
    IniFileHold hold(file);
    IniWriteInt(file, L"WINDOW", L"x", rect.left);
    IniWriteInt(file, L"WINDOW", L"y", rect.top);
    // The file keeps sizes, not edges: left 100 and right 900 are stored as x 100 and xsize 800.
    IniWriteInt(file, L"WINDOW", L"xsize", rect.right - rect.left);
    IniWriteInt(file, L"WINDOW", L"ysize", rect.bottom - rect.top);
    IniWriteInt(file, L"WINDOW", L"separator", separator);
    IniWriteInt(file, L"WINDOW", L"scaler", scaler);
}

void SaveWindowPlacement(HWND window, const std::wstring& file, int separator, int scaler)
{
    RECT rect{};
    // Without a rectangle nothing is written, so the file keeps the placement it had.
    if (!::GetWindowRect(window, &rect))
        return;
    IniFileHold hold(file);
    WritePlacementValues(file, rect, separator, scaler);
    for (const BandWriter& writer : BandWriters())
        writer(window, file);
}

std::wstring ReferenceFolderSnapshot() { return Settings().referencefolder.Snapshot(); }

bool SetReferenceFolder(const std::wstring& folders)
{
    // Cut before the comparison, so text that differs only past 256 characters counts as
    // unchanged.
    std::wstring value = folders.substr(0, kReferenceFolderChars);
    if (ReferenceFolderSnapshot() == value)
        return false;
    Settings().referencefolder.Set(value);
    // Until ReadSettings has named a file, the change lives in memory alone and the answer is
    // false.
    if (SettingFiles().global.empty())
        return false;
    return IniWriteString(SettingFiles().global, L"ICONOVERLAY", L"referencefolder", value);
}

bool SetStartupFolder(int which, const std::wstring& path)
{
    AppSettings& settings = Settings();
    std::wstring* held = nullptr;
    const std::wstring* file = nullptr;
    if (which == kStartupGlobal) {
        held = &settings.startup;
        file = &SettingFiles().global;
    } else if (which == kStartupInstance) {
        held = &settings.instancestartup;
        file = &SettingFiles().instance;
    } else {
        return false;
    }
    // Windows paths normally ignore case, so a change of case alone is not stored.
    if (EqualNoCase(*held, path))
        return false;
    *held = path;
    // With no file to write to, the new folder stays in memory until the settings are read again.
    if (file->empty())
        return false;
    return IniWriteString(*file, L"SYSTEM", L"startup", path);
}

} // namespace zrx
