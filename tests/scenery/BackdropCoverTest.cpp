// Full-screen pictures cover their rectangle without stretching: the texture's middle part with
// the rectangle's proportions, the whole texture when they match.
#include "scenery/BackdropCover.h"

#include <gtest/gtest.h>

TEST(BackdropCover, ShowsTheMiddlePartWithTheRectanglesProportions)
{
    const struct {
        float texture, rect;
        Rect uv;
    } cases[] = {
        {0.5f, 0.5f, {0.0f, 0.0f, 1.0f, 1.0f}},     // same shape: all of it
        {0.5f, 2.0f, {0.0f, 0.375f, 1.0f, 0.25f}},  // portrait picture, landscape window
        {2.0f, 0.5f, {0.375f, 0.0f, 0.25f, 1.0f}},  // the other way round
        {0.5625f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}},  // a rectangle without width yet
        {0.0f, 1.0f, {0.0f, 0.0f, 1.0f, 1.0f}},     // an empty texture
    };
    for (const auto& c : cases) {
        const Rect uv = BackdropCover::CoverUv(c.texture, c.rect);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-5f) << c.texture << " on " << c.rect;
        EXPECT_NEAR(uv.y, c.uv.y, 1e-5f) << c.texture << " on " << c.rect;
        EXPECT_NEAR(uv.width, c.uv.width, 1e-5f) << c.texture << " on " << c.rect;
        EXPECT_NEAR(uv.height, c.uv.height, 1e-5f) << c.texture << " on " << c.rect;
    }
}
