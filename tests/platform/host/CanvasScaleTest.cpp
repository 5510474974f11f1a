// The browser canvas's drawn pixels per CSS pixel: the device's own ratio up to the cap, then
// the pixel budget; and which WebGL renderers draw in software (the smaller budget's trigger).
#include "platform/host/web/CanvasScale.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct ScaleCase {
    const char* what;
    double cssWidth, cssHeight, devicePixelRatio;
    PixelBudget budget;
    double scale;
};

TEST(CanvasScale, FollowsTheDeviceUpToTheCapAndTheBudget)
{
    const PixelBudget phone;  // 2 per CSS pixel, 1920x1200 in all
    const PixelBudget software{1.0, 480.0 * 960.0};
    const ScaleCase cases[] = {
        {"a 2x phone is drawn at its own ratio", 390, 844, 2.0, phone, 2.0},
        {"a 3x phone is capped at 2", 390, 844, 3.0, phone, 2.0},
        {"a 1x desktop window stays at 1", 1280, 720, 1.0, phone, 1.0},
        {"a ratio below 1 (a zoomed-out page) is kept", 1000, 500, 0.5, phone, 0.5},
        {"a browser that gives no ratio counts as 1", 390, 844, 0.0, phone, 1.0},
        // 2560x1440 at 2 would be 14.7 M pixels: scaled down to exactly 1920x1200 worth.
        {"a large 2x screen is held to the budget", 2560, 1440, 2.0, phone,
         2.0 * std::sqrt(1920.0 * 1200.0 / (2560.0 * 1440.0 * 4.0))},
        {"software: a 3x phone gets one pixel per CSS pixel", 390, 844, 3.0, software, 1.0},
        {"software: a landscape phone too", 844, 390, 3.0, software, 1.0},
        {"software: a desktop window is held to a phone's worth", 1280, 720, 1.0, software,
         std::sqrt(480.0 * 960.0 / (1280.0 * 720.0))},
        {"an empty canvas keeps the cap", 0, 0, 3.0, phone, 2.0},
    };
    for (const ScaleCase& c : cases) {
        const double s = CanvasScale(c.cssWidth, c.cssHeight, c.devicePixelRatio, c.budget);
        EXPECT_NEAR(s, c.scale, 1e-9) << c.what;
        EXPECT_LE(c.cssWidth * c.cssHeight * s * s, c.budget.maxPixels * (1 + 1e-9)) << c.what;
    }
}

TEST(CanvasScale, TellsSoftwareRenderersFromGpus)
{
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Mesa softpipe", true},
        {"ANGLE (Microsoft, Microsoft Basic Render Driver Direct3D11 vs_5_0 ps_5_0, D3D11)", true},
        {"Google SwiftShader", true},
        {"ANGLE (Qualcomm, Adreno (TM) 640, OpenGL ES 3.2)", false},
        {"Apple GPU", false},
        {"Mali-G78", false},
        {"ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"WebKit WebGL", false},  // masked: nothing known, the GPU budget holds
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoftwareRenderer(c.renderer), c.software) << c.renderer;
}
}  // namespace
