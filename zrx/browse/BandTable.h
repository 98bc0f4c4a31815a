#pragma once
// The layout of the bands above the panes: their order, which are shown, their widths and where
// rows break, saved per instance in section REBAR as "band%02d" = "name,show|hide,width,[break]".
#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zrx {

enum class BandSizing { Toolbar, Stretch, RootBar };

struct BandEntry {
    int order = 0;
    std::wstring name;
    UINT id = 0;
    bool shown = true;
    int width = 0;            // 0: the sizing rule applies
    bool startsRow = false;   // the band starts a new row
    BandSizing sizing = BandSizing::Toolbar;
};

constexpr UINT kBandCommand = 801, kBandMode = 802, kBandPath = 803, kBandGauge = 804, kBandDrive = 805,
               kBandUser = 806, kBandLibrary = 807;
constexpr size_t kBandCount = 7;
using BandTable = std::array<BandEntry, kBandCount>;

BandTable DefaultBandTable();

// Reads "band01", "band02" ... while present; an unknown name is passed over, a band without an
// entry keeps its default. `read` answers the value of a key, none when the key is absent.
void LoadBandTable(BandTable& table, const std::function<std::optional<std::wstring>(const std::wstring& key)>& read);
// The bands in display order (by order, then by default place).
std::vector<const BandEntry*> BandsInOrder(const BandTable& table);
// Key and value lines in display order.
std::vector<std::pair<std::wstring, std::wstring>> BandTableLines(const BandTable& table);
// One band's saved value parsed into an entry; false for an unknown name.
bool ParseBandValue(const std::wstring& value, BandTable& table, int order);

} // namespace zrx
