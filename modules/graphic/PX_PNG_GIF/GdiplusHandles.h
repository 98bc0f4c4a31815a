#pragma once
// GDI+ through its flat interface, with owners for its objects and a counted start-up: GDI+
// runs while at least one lease is held, that is while a picture is loaded.
#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include "common/Unique.h"

namespace zrx::graphic {

namespace gdip = Gdiplus::DllExports;

namespace traits {
struct GdipImage {
    using type = Gdiplus::GpBitmap*;
    static type invalid() { return nullptr; }
    static void close(type h) { gdip::GdipDisposeImage(h); }
};
struct GdipGraphics {
    using type = Gdiplus::GpGraphics*;
    static type invalid() { return nullptr; }
    static void close(type h) { gdip::GdipDeleteGraphics(h); }
};
struct GdipImageAttributes {
    using type = Gdiplus::GpImageAttributes*;
    static type invalid() { return nullptr; }
    static void close(type h) { gdip::GdipDisposeImageAttributes(h); }
};
} // namespace traits

using UniqueGdipAttributes = Unique<traits::GdipImageAttributes>;
using UniqueGdipBitmap = Unique<traits::GdipImage>;
using UniqueGdipGraphics = Unique<traits::GdipGraphics>;

// One use of GDI+: the first lease starts it, the last one shuts it down.
class GdiplusLease {
public:
    GdiplusLease();
    GdiplusLease(const GdiplusLease&) = delete;
    GdiplusLease& operator=(const GdiplusLease&) = delete;
    ~GdiplusLease();
    explicit operator bool() const { return m_held; }

private:
    bool m_held = false;
};

// Leases held now (for tests).
int GdiplusLeaseCount();

} // namespace zrx::graphic
