// The model builders: the parts other code finds by name, the see-through switch over a whole
// model, the hidden flames of the rocket, and palettes for every planet.
#include "scenery/models/Models.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
using ModelsTest = support::EngineTest;

// The luminance contrast of two colours (1:1 the same brightness, 21:1 black on white).
float Contrast(const Color& a, const Color& b)
{
    auto luminance = [](const Color& c) {
        auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST_F(ModelsTest, AstronautHasPoseablePartsAndStandsOnItsPivot)
{
    GameObject& a = Models::CreateAstronaut();
    for (const char* path : {"Body", "Body/Head", "Body/Head/Visor", "Body/Backpack", "Body/ArmL", "Body/ArmR", "LegL", "LegR"})
        EXPECT_NE(a.transform().Find(path), nullptr) << path;
    // Left is -x (the astronaut faces +z with +x to its right).
    EXPECT_LT(a.transform().Find("LegL")->localPosition.x, 0.0f);
    EXPECT_GT(a.transform().Find("Body/ArmR")->localPosition.x, 0.0f);
    float lowest = 1e9f, highest = -1e9f;
    for (MeshRenderer* r : a.GetComponentsInChildren<MeshRenderer>()) {
        if (r->name() == "Shadow")
            continue;
        const Bounds b = r->GetComponent<MeshFilter>()->sharedMesh->bounds();
        const Matrix4 m = r->transform().localToWorldMatrix();
        for (const Vector3& corner : {b.min(), b.max()}) {
            const float y = (m * Vector4(corner, 1.0f)).y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
    }
    EXPECT_NEAR(lowest, 0.0f, 0.01f);
    EXPECT_NEAR(highest, 0.73f, 0.02f);  // the antenna's tip
}

TEST_F(ModelsTest, FadeZeroSwitchesTheSeeThroughLookOffForTheWholeModel)
{
    for (GameObject* model : {&Models::CreateAstronaut(), &Models::CreateRocket(1)}) {
        int xray = 0;
        for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(true))
            if (r->xray && r->sharedMaterial()->XrayActive())
                xray++;
        EXPECT_GT(xray, 2);
        Models::SetXrayFade(*model, 0.0f);
        for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(true))
            EXPECT_FALSE(r->sharedMaterial()->XrayActive()) << r->name();
    }
}

TEST_F(ModelsTest, RocketFlamesWaitHiddenUntilShown)
{
    GameObject& rocket = Models::CreateRocket(2);
    for (const char* name : {"tinyReadyFlame", "flames", "Smoke"}) {
        Transform* t = rocket.transform().Find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_FALSE(t->gameObject().activeSelf()) << name;
    }
    for (const char* name : {"Body", "Window", "Fins", "Nose"})
        EXPECT_NE(rocket.transform().Find(name), nullptr) << name;
}

TEST_F(ModelsTest, RoadPiecesCarryTheNamesTheNavigationLooksFor)
{
    const std::pair<RoadShape, const char*> names[] = {{RoadShape::S, "MeshS"},
                                                       {RoadShape::C, "MeshC"},
                                                       {RoadShape::T, "MeshT"},
                                                       {RoadShape::X, "MeshX"},
                                                       {RoadShape::D, "MeshD"}};
    for (auto [shape, name] : names)
        EXPECT_EQ(Models::CreateRoad(shape, 1).name, name);
}

TEST_F(ModelsTest, EveryPlanetHasItsOwnPaletteAndOutOfRangeIdsClamp)
{
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(Models::PlanetPalette(p).planet, p);
        // The walkable top is lighter than the cubelet sides, so layers read.
        const Models::Palette& pal = Models::PlanetPalette(p);
        EXPECT_GT(pal.ground.r + pal.ground.g + pal.ground.b, pal.groundSide.r + pal.groundSide.g + pal.groundSide.b);
    }
    EXPECT_EQ(Models::PlanetPalette(0).planet, 1);
    EXPECT_EQ(Models::PlanetPalette(9).planet, 5);
}

TEST_F(ModelsTest, RoadsDifferFromTheirGroundByBrightnessOnEveryPlanet)
{
    // By brightness, not only hue: at least 3:1, with room left for the dimmer light of the
    // planet's side faces (the rendered pictures are measured in tests/app).
    for (int p = 1; p <= 5; ++p) {
        const Models::Palette& pal = Models::PlanetPalette(p);
        EXPECT_GE(Contrast(pal.road, pal.ground), 4.5f) << "planet " << p;
    }
}
}  // namespace
