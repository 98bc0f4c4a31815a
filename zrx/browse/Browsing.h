#pragma once
// Startup registers the browsing features here, before the main window exists: the panes, the
// bars, the roots, change monitoring and the links between them (the start folder opens through
// the main window's openStartFolder hook). It also calls the browsing
// steps of startup.
#include <string>

namespace zrx {

void RegisterBrowsing();

// Step 23: the drive, library and user roots (adds the startup messages of the search).
void StartupBuildRoots(const std::wstring& programFolder, const std::wstring& startFolder);
// Step 26: the band layout of the instance settings file, before the bands are shown.
void StartupApplyBandLayout(const std::wstring& instanceSettings);

} // namespace zrx
