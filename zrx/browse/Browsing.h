#pragma once
// Startup registers the browsing features here, before the main window exists: the panes, the
// bars, the roots, the list request and the links between them. It also calls the browsing
// steps of startup.
#include <string>

namespace zrx {

void RegisterBrowsing();

// Step 23: the drive, library and user roots (adds the startup messages of the search).
void StartupBuildRoots(const std::wstring& programFolder, const std::wstring& startFolder);
// Step 26: the band layout of the instance settings file, before the bands are shown.
void StartupApplyBandLayout(const std::wstring& instanceSettings);
// Step 26: the first root is selected and the start folder opened.
void StartupOpenStartFolder();

} // namespace zrx
