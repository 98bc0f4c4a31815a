#pragma once
// Entry dispatch shared by the modules: one table of operations per module, and a dispatcher
// that answers the probe, checks the request and keeps exceptions inside the DLL.
#include "modules/graphic/GraphicLoadModule.h"

namespace zrx::graphic {

struct GraphicModuleOps {
    // Type 11: fill the request's output fields and handles; false = not loaded. On false the
    // dispatcher calls `free` and clears the handle fields.
    bool (*load)(PictureRequest& request) = nullptr;
    // Type 12: free what load made; must cope with a request that never loaded.
    void (*free)(PictureRequest& request) = nullptr;
    // Type 20: a DIB section for the viewer to draw, or 0 after drawing itself.
    INT_PTR (*draw)(PictureRequest& request) = nullptr;
    // Types 81 and 82; null = nothing to do.
    void (*backgroundChanged)(PictureRequest& request) = nullptr;
    void (*maskChanged)(PictureRequest& request) = nullptr;
};

// The whole body of a module's GraphicLoadModuleEntry.
INT_PTR DispatchGraphicEntry(const GraphicModuleOps& ops, std::int32_t type, PictureRequest* request) noexcept;

} // namespace zrx::graphic
