#pragma once
// Startup: the tools' commands (9000-9031), the tool message, polling, keys, device removal and
// the unloading at the end.
namespace zrx {

void RegisterTools();

} // namespace zrx
