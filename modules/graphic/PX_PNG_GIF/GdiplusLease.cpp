#include "modules/graphic/PX_PNG_GIF/GdiplusHandles.h"

namespace zrx::graphic {

namespace {
// Modules are called on the viewer's user interface thread only.
int g_leases = 0;
ULONG_PTR g_token = 0;
} // namespace

GdiplusLease::GdiplusLease()
{
    if (g_leases == 0) {
        Gdiplus::GdiplusStartupInput input{};
        input.GdiplusVersion = 1;
        if (Gdiplus::GdiplusStartup(&g_token, &input, nullptr) != Gdiplus::Ok)
            return;
    }
    ++g_leases;
    m_held = true;
}

GdiplusLease::~GdiplusLease()
{
    if (m_held && --g_leases == 0) {
        Gdiplus::GdiplusShutdown(g_token);
        g_token = 0;
    }
}

int GdiplusLeaseCount() { return g_leases; }

} // namespace zrx::graphic
