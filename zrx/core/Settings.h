#pragma once
// The settings of one instance, held in memory for the life of the process. They come from the
// global settings file (shared by all instances) and the instance's own "App%d.ini"; members are
// named after their keys. Worker threads read the integer members without locks: each is a
// single aligned 32-bit value.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "zrx/core/SettingsText.h"

namespace zrx {

// "fontfacename" and "fontheight" of the sections FILE, FOLDER and DIALOG.
struct FontKeys {
    std::wstring fontfacename;  // empty: the default font
    std::int32_t fontheight = 0;
};

// A settings text that worker threads read: it goes in and out only as a whole copy, under a
// lock, so a reader never sees one half-replaced.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::wstring text) : m_text(std::move(text)) {}
    SharedText(const SharedText& other) : m_text(other.Snapshot()) {}
    SharedText& operator=(const SharedText& other)
    {
        if (this != &other)
            Set(other.Snapshot());
        return *this;
    }
    std::wstring Snapshot() const
    {
        std::lock_guard guard(m_guard);
        return m_text;
    }
    void Set(std::wstring text)
    {
        std::lock_guard guard(m_guard);
        m_text.swap(text);
    }

private:
    mutable std::mutex m_guard;
    std::wstring m_text;
};

struct AppSettings {
    // [SYSTEM] of the global file
    std::wstring imageset = L"Default";
    std::wstring startup;  // global start folder, as written
    std::int32_t networkwaitdelay = 1000;
    std::int32_t ejectwaitdelay = 2000;
    std::int32_t codepage = 0;  // 0: the system's OEM code page
    std::int32_t deletetrash = 0;
    std::int32_t reportaftercopy = 0;
    std::int32_t autofolderopen = 1000;
    std::int32_t autofolderscroll = 500;
    std::int32_t intelisort = 1;
    std::int32_t foldernosort = 0;
    std::int32_t partffnwait = 500;
    std::int32_t intelirename = 1;
    std::int32_t inteliscroll = 1;  // default 0 from system major version 10 on
    std::int32_t primarydisplay = 1;
    std::int32_t filelistfolderdrop = 0;

    // [DISPLAY]
    std::int32_t fileicon = 1;
    std::int32_t clickfullview = 1;
    std::int32_t underline = 1;
    std::int32_t partffntips = 1;
    std::int32_t dialogopendelay = 1000;
    std::int32_t maxextlength = 8;  // held to 3..253
    std::int32_t dispiconadvance = 1;

    // [ICONOVERLAY]
    std::int32_t use = 1;
    std::int32_t delaytime = 1500;
    SharedText referencefolder{L".git .svn"};  // read by the overlay refresh on worker threads

    // [COLOR]; the integers come from the colour set file when "colorset" names one.
    std::int32_t inverttripleatb = 1;
    std::int32_t clipboardmarkfolder = 75;
    std::int32_t clipboardmarkfile = 75;
    std::wstring colorset;

    // [FILE] view values, and the fonts of [FILE], [FOLDER], [DIALOG]
    std::uint32_t viewitem = 15;
    std::uint32_t viewtype = 0x20000006;
    std::uint32_t sortmode = 0x21;
    FontKeys file;
    FontKeys folder;
    FontKeys dialog;

    // [PATH]
    std::int32_t historycount = 16;

    // [DRIVE], [LIBRARY], [USER]
    struct {
        std::int32_t showactive = 0;
        std::int32_t showromalways = 1;
    } drive;
    struct {
        std::int32_t showactive = 1;
    } library, user;

    // [WINDOW]: placement from the instance file, else the global file, else CW_USEDEFAULT;
    // the splitters from the instance file only.
    std::int32_t x = CW_USEDEFAULT;
    std::int32_t y = CW_USEDEFAULT;
    std::int32_t xsize = CW_USEDEFAULT;
    std::int32_t ysize = CW_USEDEFAULT;
    std::int32_t separator = 300;
    std::int32_t scaler = 200;

    // [SYSTEM] startup of the instance file
    std::wstring instancestartup;
};

// The process's settings.
AppSettings& Settings();

struct SettingsFiles {
    std::wstring global;    // program name + ".ini"
    std::wstring instance;  // "App%d.ini"
};
// The files ReadSettings read; the writers below use them.
const SettingsFiles& SettingFiles();

// Defaults only ("inteliscroll" depends on the system's major version).
AppSettings DefaultSettings(int osMajorVersion);
// Every key with its default and range, from the given files.
void ReadSettingsInto(AppSettings& settings, const std::wstring& globalFile, const std::wstring& instanceFile,
                      int osMajorVersion);
// Startup: fills Settings(), remembers the files and rebuilds SettingRecords().
AppSettings& ReadSettings(const std::wstring& globalFile, const std::wstring& instanceFile, int osMajorVersion);

// The file the three integers of [COLOR] come from: "ColorSet\<colorset>.ini" beside the global
// file, or the global file itself when no colour set is named.
std::wstring ColorSourceFile(const std::wstring& globalFile, const std::wstring& colorset);

// One integer setting that can be written back to the global file by one routine.
struct SettingRecord {
    wchar_t section[32];  // cut to 31 characters
    wchar_t key[32];      // cut to 31 characters
    std::int32_t value;
};
SettingRecord MakeSettingRecord(std::wstring_view section, std::wstring_view key, std::int32_t value);
// Writes [section] key = "%d"; write failures are the caller's to ignore.
bool WriteSetting(const SettingRecord& record, const std::wstring& file);
bool WriteSetting(const SettingRecord& record);  // to the global file
// The integer settings of the global file, in table order, as last read or changed.
std::vector<SettingRecord>& SettingRecords();
SettingRecord* FindSettingRecord(const wchar_t* section, const wchar_t* key);
// Sets an integer setting of the global file in memory and writes it when it differs from the
// value held. Answers whether it wrote; unknown keys change nothing.
bool ChangeSetting(const wchar_t* section, const wchar_t* key, std::int32_t value);

// [FILE] key = "0x%08X" in the given / the global file.
bool WriteViewValue(const std::wstring& file, const wchar_t* key, std::uint32_t value);
bool WriteViewValue(const wchar_t* key, std::uint32_t value);
// At exit: "viewitem", "viewtype" and "sortmode" to the global file, in one hold of it.
void WriteViewValues(const AppSettings& settings);

// [WINDOW] key of the instance file, else of the global file, else CW_USEDEFAULT.
int ReadWindowValue(const std::wstring& instanceFile, const std::wstring& globalFile, const wchar_t* key);
int ReadWindowValue(const wchar_t* key);

// Writes the rebar bands of a window to an instance file; the bar code registers these.
using BandWriter = std::function<void(HWND window, const std::wstring& file)>;
void AddBandWriter(BandWriter writer);
void ClearBandWriters();

// [WINDOW] x, y, xsize, ysize from the rectangle, then separator and scaler, as "%d".
void WritePlacementValues(const std::wstring& file, const RECT& rect, int separator, int scaler);
// The window's rectangle and splitters, then its bands, to the file, in one hold of it.
void SaveWindowPlacement(HWND window, const std::wstring& file, int separator, int scaler);

// [ICONOVERLAY] "referencefolder" as held now: a copy that any thread may take.
std::wstring ReferenceFolderSnapshot();
// The options dialog's change: held (cut to 256 characters) and written to the global file when
// it differs from the value held; answers whether it wrote.
bool SetReferenceFolder(const std::wstring& folders);

// Which "startup" SetStartupFolder changes.
constexpr int kStartupGlobal = 1;
constexpr int kStartupInstance = 2;
// Keeps and writes the path when it differs (ignoring case) from the value held; answers whether
// it wrote.
bool SetStartupFolder(int which, const std::wstring& path);

} // namespace zrx
