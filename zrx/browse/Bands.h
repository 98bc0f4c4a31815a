#pragma once
// The band container above the panes: the command, mode, path and gauge bands and the three
// root bars, their layout from the instance settings and back, and the registration of the bars
// and roots.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "zrx/browse/BandTable.h"

namespace zrx {

// The bands are made with the main window (the `buildBands` hook).
void BuildBands(HWND rebar);
int BandHeight();
HWND CommandBarWindow();
// image strip 2 (command.bmp): the command bar's pictures and those of the menus.
HIMAGELIST CommandImageList();

// The layout from section REBAR of an instance settings file, applied to the bands.
void ApplyBandLayout(const std::wstring& instanceSettings);
// The bands as they stand, in display order.
BandTable CurrentBandTable(HWND rebar);
// Writes section REBAR (a band writer of the settings).
void SaveBandLayout(HWND main, const std::wstring& file);

// Registration of the bars and roots: hooks, links, commands.
void RegisterBarsAndRoots();

} // namespace zrx
