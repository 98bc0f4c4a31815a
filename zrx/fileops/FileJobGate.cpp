#include "zrx/fileops/FileJobGate.h"

#include <windows.h>

#include "zrx/core/App.h"

namespace zrx {
namespace {
bool g_running = false;  // user interface thread only
} // namespace

FileJobScope::FileJobScope(std::function<void()> abort)
{
    if (g_running) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    g_running = true;
    App().fileJobRunning = true;
    m_acquired = true;
    m_pumping.emplace(std::move(abort));
}

FileJobScope::~FileJobScope()
{
    if (!m_acquired)
        return;
    g_running = false;
    App().fileJobRunning = false;
    m_pumping.reset();  // may post the deferred close: last
}

bool FileJobRunning() { return g_running; }

} // namespace zrx
