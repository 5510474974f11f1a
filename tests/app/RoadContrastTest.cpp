// Roads read by brightness alone: a level is rendered in the window (SDL's offscreen driver and
// Mesa's software GL) in every planet's palette, the picture is turned to greyscale (relative
// luminance), and on every face the camera sees, the road is measured against the ground beside
// it. The luminance contrast must be at least 3:1 on each of those faces, whatever their light.
#include "data/store/SaveManager.h"
#include "mechanics/DeviceBuilders.h"
#include "platform/host/sdl/Screenshot.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/nav/RoadShape.h"
#include "platform/render/Camera.h"
#include "play/LevelBuilder.h"
#include "play/LevelReplay.h"
#include "play/Loader.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>

// Sanitizer builds: SDL and Mesa keep allocations until the process ends.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// The greyscale of an sRGB pixel: its relative luminance, 0 (black) to 1 (white).
float Luminance(const uint8_t* rgb)
{
    auto linear = [](uint8_t v) {
        const float c = static_cast<float>(v) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(rgb[0]) + 0.7152f * linear(rgb[1]) + 0.0722f * linear(rgb[2]);
}

float Contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

float Median(std::vector<float> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0f : v[v.size() / 2];
}

struct Planet {
    int id;
    const char* theme;
    friend std::ostream& operator<<(std::ostream& out, const Planet& p) { return out << p.theme; }
};

struct Samples {
    std::vector<float> road, ground;
};

class RoadContrastTest : public support::EngineTest, public ::testing::WithParamInterface<Planet> {
protected:
    static constexpr int W = 540, H = 960;

    void SetUp() override
    {
        EngineTest::SetUp();
        Input::Reset();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto opened = SdlHost::Open({W, H, false, "test"});
        if (!opened)
            GTEST_SKIP() << "no GL window here: " << opened.error();
        host = std::move(*opened);
        SaveManager::CheckSaves();
        Loader::Reset();
        // A fresh engine per level: the window's renderer and the level's dressing (the Ice
        // planet's snow) come back before it loads.
        replay.afterReset = [this] {
            host->renderer().InstallSystem();
            DeviceBuilders::Install();
        };
        replay.runFrame = [this](const ReplayFinger&, float seconds) {
            host->Frame(seconds, [this] { pixels = host->renderer().ReadPixels(W, H); });
        };
    }
    void TearDown() override
    {
        host.reset();
        Input::Reset();
        Loader::Reset();
        EngineTest::TearDown();
    }

    // The greyscale value at a world point, when it is on the screen.
    std::optional<float> GreyAt(const Camera& cam, const Vector3& world) const
    {
        const Vector3 s = cam.WorldToScreenPoint(world);
        const int x = static_cast<int>(std::lround(s.x)), y = static_cast<int>(std::lround(s.y));
        if (s.z <= 0.0f || x < 0 || y < 0 || x >= W || y >= H || pixels.empty())
            return std::nullopt;
        return Luminance(&pixels[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4]);
    }

    // Road and ground samples of every road tile the camera faces, grouped by the face's
    // direction (the planet's six sides are lit differently).
    std::map<std::string, Samples> Measure() const
    {
        std::map<std::string, Samples> faces;
        const Camera* cam = LevelReplay::MainCamera();
        if (cam == nullptr)
            return faces;
        const Vector3 eye = cam->transform().position();
        for (const LevelTile& tile : replay.Level().tiles) {
            if (!tile.shape)
                continue;
            const GameObject* face = replay.FaceAt(tile.at);
            const Transform* road = face != nullptr ? face->transform().Find(RoadPieceName(*tile.shape)) : nullptr;
            if (road == nullptr)
                continue;
            const Transform& frame = face->transform();
            const Vector3 normal = frame.up();
            // Only faces seen from well in front: a grazing view puts a few pixels on many tiles.
            if (glm::dot(normal, Vec3::Normalized(eye - frame.position())) < 0.35f)
                continue;
            const Vector3 n = normal;
            const std::string side = std::to_string(std::lround(n.x)) + "," + std::to_string(std::lround(n.y)) + "," +
                                     std::to_string(std::lround(n.z));
            Samples& s = faces[side];
            // The road's top beside its centre stud (inside the strip whatever the shape, and where
            // the Ice planet's snow is trodden clear), and the tile's four corners, which no road
            // arm reaches.
            for (float x : {-0.06f, 0.06f})
                if (auto g = GreyAt(*cam, road->TransformPoint(Vector3(x, 0.046f, 0.0f))))
                    s.road.push_back(*g);
            for (float x : {-0.31f, 0.31f})
                for (float z : {-0.31f, 0.31f})
                    if (auto g = GreyAt(*cam, frame.TransformPoint(Vector3(x, 0.03f, z))))
                        s.ground.push_back(*g);
        }
        return faces;
    }

    void WriteGreyscale(const std::string& path) const
    {
        std::vector<uint8_t> grey(pixels.size());
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            // Back to sRGB so the picture looks as the luminance does.
            const float l = Luminance(&pixels[i]);
            const float v = l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
            grey[i] = grey[i + 1] = grey[i + 2] = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            grey[i + 3] = 255;
        }
        (void)Screenshot::WritePng(path, W, H, grey);
    }

    std::unique_ptr<SdlHost> host;
    LevelReplay replay;
    std::vector<uint8_t> pixels;
};

TEST_P(RoadContrastTest, RoadsStandOutFromTheGroundInGreyscaleOnEveryFaceInView)
{
    const int planet = GetParam().id;
    const char* name = GetParam().theme;
    // Level 104's roads (on five sides of the planet) in this planet's palette and dressing.
    Result<LevelFile> level = LevelBuilder::Load(LevelBuilder::LevelPath(104));
    ASSERT_TRUE(level.ok()) << level.error();
    level->planet = planet;
    level->id = planet * 100 + 4;
    level->theme = name;
    level->devices.clear();
    ASSERT_TRUE(replay.Open(*level).ok());
    ASSERT_TRUE(replay.WaitForPlay().ok());
    replay.Frames(3);
    WriteGreyscale((std::filesystem::temp_directory_path() / ("cubehoard-roads-" + std::string(name) + ".png")).string());

    const std::map<std::string, Samples> faces = Measure();
    int measured = 0;
    for (const auto& [side, s] : faces) {
        if (s.road.size() < 3 || s.ground.size() < 6)
            continue;
        ++measured;
        const float road = Median(s.road), ground = Median(s.ground);
        EXPECT_GE(Contrast(road, ground), 3.0f)
            << name << ", the face toward (" << side << "): road " << road << ", ground " << ground;
        RecordProperty("contrast_" + std::string(name) + "_" + side, std::to_string(Contrast(road, ground)));
        std::printf("[ contrast ] %-6s face (%s): road %.3f ground %.3f ratio %.2f:1\n", name, side.c_str(), road, ground,
                    Contrast(road, ground));
    }
    // The camera sees the planet's corner: at least two faces carry enough roads to measure.
    EXPECT_GE(measured, 2) << name;
}

INSTANTIATE_TEST_SUITE_P(EveryPlanet, RoadContrastTest,
                         ::testing::Values(Planet{1, "moon"}, Planet{2, "ice"}, Planet{3, "jungle"}, Planet{4, "lava"},
                                           Planet{5, "steam"}),
                         [](const auto& param) { return std::string(param.param.theme); });

}  // namespace
