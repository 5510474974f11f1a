// The GL renderer on Mesa's software GL through SDL's offscreen driver: pictures land where the
// camera math says, front faces survive culling and back faces do not, the see-through look
// tints only hidden parts and switches off with "_Fade" 0, and the UI draw list is drawn on top
// with a bottom-left origin.
#include "platform/core/GameObject.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Overlay.h"
#include "platform/render/SkyBackground.h"
#include "platform/ui/UIDrawList.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Sanitizer builds: SDL and Mesa keep allocations until the process ends, which the leak checker
// would report as failures.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
constexpr int W = 160, H = 120;

class GLRendererTest : public support::EngineTest {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto opened = SdlHost::Open({W, H, false, "test"});
        if (opened)
            host = std::move(*opened).release();
        else
            openError = opened.error();
    }
    static void TearDownTestSuite()
    {
        delete host;
        host = nullptr;
    }
    void SetUp() override
    {
        EngineTest::SetUp();
        if (host == nullptr)
            GTEST_SKIP() << "no GL here: " << openError;
        host->renderer().InstallSystem();
        Screen::SetSize(W, H);
        GameObject& cam = GameObject::Create("Camera");
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 0, 1);
        camera->fieldOfView = 60.0f;
    }
    void TearDown() override
    {
        Overlay::SetSource(nullptr);
        EngineTest::TearDown();
    }

    MeshRenderer& Add(Mesh mesh, const Vector3& at, ShaderKind kind = ShaderKind::Unlit, const Color& color = Color(1, 1, 1, 1))
    {
        GameObject& go = GameObject::Create("Thing");
        go.transform().localPosition = at;
        go.AddComponent<MeshFilter>(std::make_shared<Mesh>(std::move(mesh)));
        auto m = std::make_shared<Material>("M", kind);
        m->SetColor("_Color", color);
        return go.AddComponent<MeshRenderer>(m);
    }
    // Renders one frame and reads it back (rows bottom first).
    std::vector<uint8_t> Shoot()
    {
        Frame();
        return host->renderer().ReadPixels(W, H);
    }
    static const uint8_t* Px(const std::vector<uint8_t>& p, int x, int y) { return &p[(static_cast<size_t>(y) * W + x) * 4]; }

    static inline SdlHost* host = nullptr;
    static inline std::string openError;
    Camera* camera = nullptr;
};

TEST_F(GLRendererTest, ObjectsAppearWhereWorldToScreenPointSays)
{
    const Vector3 at(1.2f, -0.6f, 6.0f);  // right of and below the view axis
    Add(MeshBuilder::Sphere(0.25f, Color(1, 0, 0, 1)), at);
    const auto pixels = Shoot();
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (Px(pixels, x, y)[0] > 128) {
                sx += x + 0.5;
                sy += y + 0.5;
                n++;
            }
    ASSERT_GT(n, 10);
    const Vector3 expected = camera->WorldToScreenPoint(at);
    EXPECT_GT(expected.x, W / 2.0f);
    EXPECT_LT(expected.y, H / 2.0f);
    EXPECT_NEAR(sx / n, expected.x, 1.5);
    EXPECT_NEAR(sy / n, expected.y, 1.5);
}

TEST_F(GLRendererTest, FrontFacesAreDrawnAndBackFacesCulled)
{
    MeshRenderer& quad = Add(MeshBuilder::Quad(2, 2, Color(0, 1, 0, 1)), Vector3(0, 0, 4));
    auto pixels = Shoot();
    EXPECT_GT(Px(pixels, W / 2, H / 2)[1], 200);
    quad.transform().localRotation = Rotation::Euler(0, 180, 0);  // now facing away
    pixels = Shoot();
    EXPECT_LT(Px(pixels, W / 2, H / 2)[1], 20);
    // A closed lit box shows its lit outside, not its inside.
    Destroy(quad.gameObject());
    Add(MeshBuilder::Box(Vector3(1.0f), Color(1, 1, 1, 1)), Vector3(0, 0, 4), ShaderKind::Lit);
    pixels = Shoot();
    EXPECT_GT(Px(pixels, W / 2, H / 2)[0], 60);
}

TEST_F(GLRendererTest, SeeThroughTintsOnlyWhatTheWallHidesAndFadeZeroSwitchesItOff)
{
    Add(MeshBuilder::Box(Vector3(3, 3, 0.2f), Color(1, 1, 1, 1)), Vector3(0, 0, 5));  // the wall
    MeshRenderer& hidden = Add(MeshBuilder::Box(Vector3(1.0f), Color(1, 0.5f, 0, 1)), Vector3(0, 0, 8));
    hidden.xray = true;
    hidden.sharedMaterial()->SetFloat("_Fade", 1.0f);
    MeshRenderer& visible = Add(MeshBuilder::Box(Vector3(0.5f), Color(1, 0.5f, 0, 1)), Vector3(1.5f, 1.2f, 3.0f));
    visible.xray = true;
    visible.sharedMaterial()->SetFloat("_Fade", 1.0f);

    auto pixels = Shoot();
    const uint8_t* c = Px(pixels, W / 2, H / 2);
    // Blue-tinted over the white wall, not the object's orange and not plain white.
    EXPECT_LT(c[0], 200);
    EXPECT_GT(c[2], c[0]);
    // A corner of the wall away from the hidden box stays white.
    const Vector3 wallCorner = camera->WorldToScreenPoint(Vector3(-1.2f, -1.2f, 4.9f));
    const uint8_t* w = Px(pixels, static_cast<int>(wallCorner.x), static_cast<int>(wallCorner.y));
    EXPECT_GT(w[0], 240);
    EXPECT_GT(w[2], 240);
    // The object in front of the wall draws in its own colour.
    const Vector3 front = camera->WorldToScreenPoint(Vector3(1.5f, 1.2f, 3.0f));
    const uint8_t* f = Px(pixels, static_cast<int>(front.x), static_cast<int>(front.y));
    EXPECT_GT(f[0], 240);
    EXPECT_LT(f[2], 20);

    hidden.material()->SetFloat("_Fade", 0.0f);
    pixels = Shoot();
    c = Px(pixels, W / 2, H / 2);
    EXPECT_GT(c[0], 240);
    EXPECT_GT(c[2], 240);
}

TEST_F(GLRendererTest, SkyGradientRunsFromBottomToTop)
{
    camera->clearFlags = CameraClearFlags::Skybox;
    auto& sky = camera->gameObject().AddComponent<SkyBackground>();
    sky.top = Color(0, 0, 1, 1);
    sky.bottom = Color(1, 0, 0, 1);
    sky.style = SkyStyle::Haze;
    sky.density = 0.0f;
    const auto pixels = Shoot();
    EXPECT_GT(Px(pixels, W / 2, 2)[0], Px(pixels, W / 2, 2)[2]);
    EXPECT_GT(Px(pixels, W / 2, H - 3)[2], Px(pixels, W / 2, H - 3)[0]);
}

TEST_F(GLRendererTest, UiDrawListIsDrawnOnTopWithABottomLeftOrigin)
{
    Add(MeshBuilder::Quad(10, 10, Color(1, 1, 1, 1)), Vector3(0, 0, 3));  // white behind everything
    UIDrawList list;
    list.screenWidth = W;
    list.screenHeight = H;
    list.SetState(UISpace::Screen, nullptr, false, {});
    const uint32_t red = PackUIColor(Color(1, 0, 0, 1));
    const uint32_t a = list.AddVertex({10, 10, 0}, {0, 0}, red), b = list.AddVertex({60, 10, 0}, {1, 0}, red);
    const uint32_t c = list.AddVertex({60, 40, 0}, {1, 1}, red), d = list.AddVertex({10, 40, 0}, {0, 1}, red);
    list.AddTriangle(a, b, c);
    list.AddTriangle(a, c, d);
    Overlay::SetSource([&list] { return &list; });
    const auto pixels = Shoot();
    const uint8_t* inside = Px(pixels, 30, 20);
    EXPECT_GT(inside[0], 240);
    EXPECT_LT(inside[1], 20);
    const uint8_t* above = Px(pixels, 30, 80);
    EXPECT_GT(above[1], 240);  // the white quad, untouched
    EXPECT_GT(host->renderer().lastFrame().drawCalls, 1);
}
}  // namespace
