#pragma once
// The shell icon overlay table: the shell's four standard overlays and the overlay handlers
// registered on the machine, with a small icon each for drawing over file and folder icons.
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/WinHandles.h"

namespace zrx {

constexpr int kOverlayRecords = 16;
constexpr int kStandardOverlays = 4;  // records 1 to 4

struct OverlayRecord {
    std::wstring name;         // at most 64 characters
    std::wstring classId;      // "{...}"
    std::wstring description;
    std::wstring serverPath;   // InProcServer32
    int iconIndex = 0;
    UniqueIcon smallIcon;
    int priority = 0;
};

// What the table needs of the system, so the logic can be tested where no handler is registered.
class OverlaySystem {
public:
    virtual ~OverlaySystem() = default;
    // The small icon of standard overlay 1 to 4 (share, link, slow, default); null when the
    // shell has no such overlay.
    virtual UniqueIcon StandardOverlayIcon(int which) = 0;
    struct Handler {
        std::wstring name;
        std::wstring classId;
    };
    // The subkeys of ShellIconOverlayIdentifiers in enumeration order.
    virtual std::vector<Handler> RegisteredHandlers() = 0;
    virtual std::wstring Description(const std::wstring& classId) = 0;
    virtual std::wstring ServerPath(const std::wstring& classId) = 0;
    struct HandlerInfo {
        std::wstring iconFile;  // empty unless the flags name one
        int iconIndex = 0;
        int priority = 0;
    };
    // Creates the handler, asks for its overlay information and priority, and releases it.
    // False when it cannot be created or does not answer.
    virtual bool QueryHandler(const std::wstring& classId, HandlerInfo& info) = 0;
    virtual UniqueIcon ExtractSmallIcon(const std::wstring& file, int index) = 0;
};

// The real system: the shell, the registry and COM (COM must be initialised on the thread).
std::unique_ptr<OverlaySystem> MakeShellOverlaySystem();

class OverlayTable {
public:
    // Fills records 1 to 4 and then handlers into 5..15; returns the number of filled records
    // (5 plus the handlers counted).
    int Load(OverlaySystem& system);
    void Free();

    int Filled() const { return m_filled; }
    const OverlayRecord& Record(int i) const { return m_records[i]; }

    // The icon the file list draws over an entry with this shell overlay index: only records
    // 5 and up (the standard ones are shown by the icons themselves), below the filled count.
    HICON IconToDraw(int overlayIndex) const;

    // Appends every record's small icon (1 .. filled - 1) to `list` and registers it as the
    // list's overlay image of the same number, for the folder tree. Returns how many.
    int RegisterOverlayImages(HIMAGELIST list) const;

private:
    std::array<OverlayRecord, kOverlayRecords> m_records;
    int m_filled = 0;
};

OverlayTable& AppOverlays();

// Startup step 17 (after OLE is initialised): loads the table from the system and registers
// its images on the main image list. Teardown: FreeOverlays().
int LoadOverlays(HIMAGELIST mainImageList);
void FreeOverlays();

} // namespace zrx
