/*
 * Checks how a set of pictures becomes one bitmap: placement and background, mask colour,
 * premultiplied blend picture, and size limits. Most tests build tiny one-colour pictures with
 * Solid, compose them and compare single pixels with values worked out by hand. The limit tests
 * work on sizes alone, so they need no large pixel buffers.
 */
#include <gtest/gtest.h>

#include "modules/graphic/common/BitmapSetComposer.h"

namespace zrx::graphic {
namespace {

// PackPixel takes blue, green, red and then transparency, where 0 is opaque and 255 fully clear.
Picture Solid(int w, int h, std::uint32_t pixel, bool transparent = false)
{
    Picture p;
    p.Allocate(w, h);
    std::fill(p.pixels.begin(), p.pixels.end(), pixel);
    p.transparent = transparent;
    return p;
}

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

TEST(BitmapSetComposer, LaysPicturesLeftToRightOnTheBottomEdge)
{
    const std::vector<Picture> pictures = {Solid(2, 1, PackPixel(1, 1, 1, 0)), Solid(1, 3, PackPixel(2, 2, 2, 0))};
    // The background is given with red in the low byte: 0x00332211 is red 0x11, green 0x22, blue
    // 0x33, which a DIB pixel stores as 0x00112233.
    const std::optional<ComposedSet> set = ComposeBitmapSet(pictures, 0x00332211, kNone, false);
    ASSERT_TRUE(set);
    const Picture& c = set->composite;
    ASSERT_EQ(c.width, 3);
    ASSERT_EQ(c.height, 3);
    EXPECT_FALSE(set->blend);
    EXPECT_EQ(c.Row(0)[0], PackPixel(1, 1, 1, 0)); // bottom row
    EXPECT_EQ(c.Row(1)[0], 0x00112233u);           // background in DIB order
    EXPECT_EQ(c.Row(2)[2], PackPixel(2, 2, 2, 0));
}

TEST(BitmapSetComposer, MaskColourReplacesTransparency)
{
    const std::vector<Picture> pictures = {
        Solid(1, 1, PackPixel(100, 100, 100, 0)), Solid(1, 1, PackPixel(100, 100, 100, 255)),
        Solid(1, 1, PackPixel(100, 100, 100, 51))};
    const std::uint32_t mask = 0x000000FF; // red
    const std::optional<ComposedSet> set = ComposeBitmapSet(pictures, 0, mask, false);
    ASSERT_TRUE(set);
    const std::uint32_t* row = set->composite.Row(0);
    EXPECT_EQ(row[0], PackPixel(100, 100, 100, 0));
    // The fully transparent picture shows the mask alone; its red sits in the low byte and so
    // lands in PackPixel's third argument. At transparency 51 the red channel becomes (20400 +
    // 13005) / 255 = 131.
    EXPECT_EQ(row[1], PackPixel(0, 0, 255, 0));
    // (100 * 204 + m * 51) / 255 per channel
    EXPECT_EQ(row[2], PackPixel(80, 80, (100 * 204 + 255 * 51) / 255, 0));
}

TEST(BitmapSetComposer, BlendPictureIsPremultipliedWithAlphaFromTransparency)
{
    // Transparency 155 means alpha 255 - 155 = 100, so the colours shrink to 78, 39 and 19.
    const std::vector<Picture> pictures = {Solid(1, 1, PackPixel(200, 100, 50, 155), true)};
    const std::optional<ComposedSet> set = ComposeBitmapSet(pictures, 0, kNone, true);
    ASSERT_TRUE(set && set->blend);
    EXPECT_EQ(set->blend->pixels[0], PackPixel(200 * 100 / 255, 100 * 100 / 255, 50 * 100 / 255, 100));
}

TEST(BitmapSetComposer, BudgetCountsTheCompositeNotTheSumOfAreas)
{
    CompositeBudget budget;
    budget.Add(640, 65536);
    EXPECT_TRUE(budget.Fits(384, 1));  // 1024 x 65536: the cap exactly
    EXPECT_FALSE(budget.Fits(385, 1)); // a 385-pixel picture, yet one column too many
    // 641 x 65537 covers less area than the cap, so this refusal comes from the height alone.
    EXPECT_FALSE(budget.Fits(1, 65537));
}

TEST(BitmapSetComposer, RefusesEmptySetsAndCompositesPastTheLimits)
{
    EXPECT_FALSE(ComposeBitmapSet({}, 0, kNone, false));
    std::vector<Picture> wide(2);
    // Each width is just over half the limit: either picture fits alone, but side by side they
    // pass it.
    wide[0].width = wide[1].width = static_cast<std::int32_t>(kMaxPictureSide / 2 + 1);
    wide[0].height = wide[1].height = 1;
    EXPECT_FALSE(CompositeSizeOf(wide));
}

} // namespace
} // namespace zrx::graphic
