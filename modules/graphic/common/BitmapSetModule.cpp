/*
 * Manages the objects that request.picture points at: a composed set of pictures or one finished
 * bitmap. Installing builds a complete state first and then releases it into the request, drawing
 * lends out a DIB the state still owns, and freeing deletes the state. The pointer is untyped, so
 * each operation table must pair a load with the draw and free functions that cast to the type it
 * installed.
 */
#include "modules/graphic/common/BitmapSetModule.h"

#include <memory>

#include "modules/graphic/common/BitmapSetComposer.h"
#include "modules/graphic/common/DibSection.h"
#include "modules/graphic/common/RequestFields.h"

namespace zrx::graphic {

namespace {

// What request.picture points at for a bitmap-set module.
struct BitmapSetState {
    // Kept as decoded, because every recomposition starts from these and not from an earlier
    // composite.
    std::vector<Picture> pictures;
    bool buildBlend = false;
    UniqueBitmap composite;
    UniqueBitmap blend;
};

// What request.picture points at for PX_BMP.
struct SingleBitmapState {
    UniqueBitmap bitmap;
};

constexpr std::uint32_t kTargetClear = 0x00FFFFFFu;

bool Compose(BitmapSetState& state, std::uint32_t background, std::uint32_t mask)
{
    std::optional<ComposedSet> set = ComposeBitmapSet(state.pictures, background, mask, state.buildBlend);
    if (!set)
        return false;
    UniqueBitmap composite = CreateDibFromPicture(set->composite);
    UniqueBitmap blend;
    if (set->blend)
        blend = CreateDibFromPicture(*set->blend);
    // A missing blend counts as a failure only when the composer returned one. Both checks come
    // before the state is touched, so a failed recomposition leaves the old pair together.
    if (!composite || (set->blend && !blend))
        return false;
    state.composite = std::move(composite);
    state.blend = std::move(blend);
    return true;
}

} // namespace

bool InstallBitmapSet(PictureRequest& request, std::vector<Picture> pictures, bool buildBlend)
{
    const std::optional<CompositeSize> size = CompositeSizeOf(pictures);
    if (!size)
        return false;
    auto state = std::make_unique<BitmapSetState>();
    state->pictures = std::move(pictures);
    state->buildBlend = buildBlend;
    // The request is written only after composing succeeds, so a false return leaves its size and
    // picture pointer as they were.
    if (!Compose(*state, request.background, kGraphicNoColor))
        return false;
    request.width = static_cast<std::int32_t>(size->width);
    request.height = static_cast<std::int32_t>(size->height);
    request.picture = state.release();
    return true;
}

void RecomposeBitmapSet(PictureRequest& request)
{
    auto* state = static_cast<BitmapSetState*>(request.picture);
    if (state)
        Compose(*state, request.background, request.mask); // on failure the old DIBs stay shown
}

INT_PTR DrawBitmapSet(PictureRequest& request)
{
    auto* state = static_cast<BitmapSetState*>(request.picture);
    if (!state)
        return 0;
    // The result is ignored on purpose of the return value: without a target DIB the fill does
    // nothing and the handle is still returned.
    FillTarget(request, kTargetClear);
    HBITMAP bitmap = state->blend ? state->blend.get() : state->composite.get();
    return reinterpret_cast<INT_PTR>(bitmap);
}

void FreeBitmapSet(PictureRequest& request)
{
    // Deleting null does nothing, so this also accepts a request that never loaded, and clearing
    // the pointer makes a second call harmless.
    delete static_cast<BitmapSetState*>(request.picture);
    request.picture = nullptr;
}

GraphicModuleOps BitmapSetOps(bool (*load)(PictureRequest& request))
{
    GraphicModuleOps ops;
    ops.load = load;
    ops.free = FreeBitmapSet;
    ops.draw = DrawBitmapSet;
    // One handler serves both colour events, since it reads both colours from the request each
    // time.
    ops.backgroundChanged = RecomposeBitmapSet;
    ops.maskChanged = RecomposeBitmapSet;
    return ops;
}

bool InstallSingleBitmap(PictureRequest& request, const Picture& picture)
{
    auto state = std::make_unique<SingleBitmapState>();
    state->bitmap = CreateDibFromPicture(picture);
    if (!state->bitmap)
        return false;
    request.width = picture.width;
    request.height = picture.height;
    request.picture = state.release();
    return true;
}

namespace {

INT_PTR DrawSingleBitmap(PictureRequest& request)
{
    auto* state = static_cast<SingleBitmapState*>(request.picture);
    return state ? reinterpret_cast<INT_PTR>(state->bitmap.get()) : 0;
}

void FreeSingleBitmap(PictureRequest& request)
{
    // The cast must name the type InstallSingleBitmap allocated, or the wrong destructor would
    // run.
    delete static_cast<SingleBitmapState*>(request.picture);
    request.picture = nullptr;
}

} // namespace

GraphicModuleOps SingleBitmapOps(bool (*load)(PictureRequest& request))
{
    GraphicModuleOps ops;
    ops.load = load;
    ops.free = FreeSingleBitmap;
    ops.draw = DrawSingleBitmap;
    return ops;
}

} // namespace zrx::graphic
