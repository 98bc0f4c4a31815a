#pragma once
// The root definition files "Drive\Root.ini", "Library\Root.ini" and "User\Root.ini" beside the
// program: sections "root01" to "root26" with "name", "icon", "path" and "use".
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace zrx {

constexpr size_t kRootNameMax = 32;
constexpr int kRootIniSections = 26;

struct RootIniEntry {
    bool use = false;
    std::wstring name;         // as written, at most 32 characters
    std::wstring displayName;  // from the language file when it has the name, else the name
    int icon = 25;             // index in the main image list
    std::wstring path;         // as written
    std::wstring expandedPath; // environment variables expanded
    bool usable = false;       // the path is not empty
};

// The icon value to an index of the main image list: a number as it is, an icon name
// ("Desktop" ...) by its picture, else the path of an .ico or .bmp file appended to the list.
using RootIconResolver = std::function<int(const std::wstring& value)>;
// The icon names accepted in Root.ini and tool entries; -1 when the text is none of them.
int IconNamePicture(const std::wstring& name);
int ResolveRootIcon(const std::wstring& value, HIMAGELIST mainList);

// The shown name of a root: looked up as a key (without regard to case) in the language file's
// section named `category`, else in its MENU section; cut at "(&".
using RootNameTranslator = std::function<std::wstring(const std::wstring& name)>;
std::wstring TranslateRootName(const std::wstring& name, const wchar_t* category);

// Reads the sections in order and stops at the first without a name.
std::vector<RootIniEntry> ReadRootIni(const std::wstring& file, const RootIconResolver& icons,
                                      const RootNameTranslator& translate);

} // namespace zrx
