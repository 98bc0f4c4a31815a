#pragma once
// Startup registers the browsing features here, before the main window exists: the panes, the
// bars, the roots, the list request and the links between them.
namespace zrx {

void RegisterBrowsing();

} // namespace zrx
