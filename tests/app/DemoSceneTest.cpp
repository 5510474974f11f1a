// The demo planet, built headless: its anatomy, and a camera that frames the whole planet in
// portrait and landscape windows.
#include "app/DemoScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {
using DemoSceneTest = support::EngineTest;

// A 3x3x3 block has 27 places and the hidden middle one stays empty, which leaves 26 cubelets; six
// sides of nine tiles make 54 faces.
TEST_F(DemoSceneTest, BuildsAThreeCubedPlanetWithItsCast)
{
    DemoScene::Register(1);
    SceneManager::LoadScene(DemoScene::name);
    Frame();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Cube").size(), 26u);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Face").size(), 54u);
    GameObject* player = GameObject::Find("BasePlayer");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->transform().Find("Body/Head"), nullptr);
    EXPECT_NE(GameObject::Find("Rocket"), nullptr);
    EXPECT_NE(Camera::Main(), nullptr);
    // Every tile sits on the planet's surface, half a cubelet out from a cubelet centre.
    for (GameObject* face : GameObject::FindGameObjectsWithTag("Face")) {
        const Vector3 p = face->transform().position();
        // The largest absolute coordinate is the tile's distance from the centre along the axis it
        // faces. Cubelet centres lie at -1, 0 and 1, so a tile at (1, 1.5, -1) gives 1.5, the
        // surface.
        const float outer = std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)});
        EXPECT_NEAR(outer, 1.5f, 1e-4f);
    }
}

TEST_F(DemoSceneTest, TheCameraFramesTheWholePlanetWhateverTheWindowShape)
{
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}, std::pair{800, 800}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The size is set before the scene loads, and each shape resets, registers and loads
        // again, so no camera placed for the previous window is measured.
        Screen::SetSize(w, h);
        Engine::Reset();
        DemoScene::Register(1);
        SceneManager::LoadScene(DemoScene::name);
        Frames(2);
        Camera* cam = Camera::Main();
        ASSERT_NE(cam, nullptr);
        const Vector3 centre = cam->WorldToScreenPoint(Vector3(0.0f));
        EXPECT_NEAR(centre.x, w * 0.5f, 1.0f);
        EXPECT_NEAR(centre.y, h * 0.5f, 1.0f);
        // The three low bits of the index pick the signs of x, y and z: 5 is binary 101 and gives
        // (1.5, -1.5, 1.5). A cube is convex, so once its eight corners are in view the whole
        // planet is.
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 c((corner & 1) ? 1.5f : -1.5f, (corner & 2) ? 1.5f : -1.5f, (corner & 4) ? 1.5f : -1.5f);
            const Vector3 s = cam->WorldToScreenPoint(c);
            EXPECT_GT(s.x, 0.0f);
            EXPECT_LT(s.x, static_cast<float>(w));
            EXPECT_GT(s.y, 0.0f);
            EXPECT_LT(s.y, static_cast<float>(h));
            // Depth is checked too, because a point behind the camera can still project to
            // coordinates inside the window.
            EXPECT_GT(s.z, cam->nearClipPlane);
        }
    }
}

// The hundreds digit picks the planet, so 317 gives 3. An id with no such planet, like 901, or one
// that is not a number falls back to planet 1.
TEST_F(DemoSceneTest, LevelIdsPickTheirPlanet)
{
    EXPECT_EQ(DemoScene::PlanetOfLevel("101"), 1);
    EXPECT_EQ(DemoScene::PlanetOfLevel("317"), 3);
    EXPECT_EQ(DemoScene::PlanetOfLevel("520"), 5);
    EXPECT_EQ(DemoScene::PlanetOfLevel("901"), 1);
    EXPECT_EQ(DemoScene::PlanetOfLevel("menu"), 1);
}
}  // namespace
