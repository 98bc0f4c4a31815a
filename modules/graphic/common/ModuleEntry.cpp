/*
 * Routes each request type to the module's operation table and turns the outcome into a return
 * value. A load frees what the request already holds, and a load that returns false or throws is
 * cleaned up through the same free path.
 */
#include "modules/graphic/common/ModuleEntry.h"

namespace zrx::graphic {

namespace {

void ClearHandles(PictureRequest& request)
{
    request.picture = nullptr;
    request.extra = nullptr;
}

// Swallows what free throws, because this also runs inside the dispatcher's catch block, where an
// escaping exception would end the process.
void SafeFree(const GraphicModuleOps& ops, PictureRequest& request) noexcept
{
    try {
        if (ops.free)
            ops.free(request);
    } catch (...) {
    }
    ClearHandles(request);
}

} // namespace

INT_PTR DispatchGraphicEntry(const GraphicModuleOps& ops, std::int32_t type, PictureRequest* request) noexcept
{
    if (type == kGraphicProbe)
        return 0;
    if (!request)
        return 0;
    try {
        switch (type) {
        case kGraphicLoad:
            // A request may be loaded again: drop what the previous load made first.
            if (request->picture || request->extra)
                SafeFree(ops, *request);
            // Emptied before loading, so a load that sets no text does not keep the previous
            // picture's.
            request->description[0] = L'\0';
            if (ops.load && ops.load(*request))
                return 1;
            SafeFree(ops, *request);
            return 0;
        case kGraphicFree:
            SafeFree(ops, *request);
            return 0;
        case kGraphicDraw:
            return ops.draw ? ops.draw(*request) : 0;
        case kGraphicBackgroundChanged:
            if (ops.backgroundChanged)
                ops.backgroundChanged(*request);
            return 0;
        case kGraphicMaskChanged:
            if (ops.maskChanged)
                ops.maskChanged(*request);
            return 0;
        default:
            return 0;
        }
    } catch (...) {
        // A load that threw (out of memory, say) leaves nothing behind.
        if (type == kGraphicLoad)
            SafeFree(ops, *request);
        return 0;
    }
}

} // namespace zrx::graphic
