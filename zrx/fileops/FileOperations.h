#pragma once
// Startup: the file operations' commands, the copy report and the copies of dropped files.
namespace zrx {

void RegisterFileOperations();

} // namespace zrx
