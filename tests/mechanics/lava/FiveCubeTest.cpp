// The 5×5×5 cube in the game: the camera fits the whole planet, so every tile of the faces it
// shows can be pressed; twists of every layer — the inner ones too — made by swipes move the tiles
// exactly as the road model moves them; and the solver finds and proves a 5-cube's par.
#include "tests/play/PlayFixtures.h"

#include "levels/Roads.h"
#include "levels/Solver.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

#include <random>

using FiveCubeTest = playfixtures::LevelTest;

namespace {

// A road from the front face's middle row over the edge to the right face's middle; the row's
// second tile lies on the up face's middle, and the layer through it brings it down.
const char* const fiveCube = R"({
  "format": 1, "id": 411, "theme": "lava", "size": 5,
  "tiles": [
    {"tile": "front,2,0", "shape": "S", "turn": 1}, {"tile": "front,2,2", "shape": "S", "turn": 1}, {"tile": "front,2,3", "shape": "S", "turn": 1},
    {"tile": "front,2,4", "shape": "S", "turn": 1}, {"tile": "right,2,0", "shape": "S", "turn": 1},
    {"tile": "right,2,1", "shape": "D", "turn": 3}, {"tile": "up,2,1", "shape": "S", "turn": 1}
  ],
  "astronaut": "front,2,0",
  "ship": {"tile": "right,2,1", "flag": "right,1,1"},
  "stars": [{"tile": "front,2,3"}],
  "devices": [{"type": "volcano", "tile": "front,0,4"}]
})";

}  // namespace

TEST_F(FiveCubeTest, TheCameraShowsEveryTileOfAFiveCubesFrontUpAndRightFaces)
{
    OpenAndPlay(fiveCube);
    const Camera* cam = LevelReplay::MainCamera();
    ASSERT_NE(cam, nullptr);
    const CubeGeometry g(5);
    int shown = 0, pressable = 0;
    for (int s = 0; s < g.SlotCount(); ++s) {
        const TileRef t = g.Slot(s).ref;
        if (t.face != CubeFace::Front && t.face != CubeFace::Up && t.face != CubeFace::Right)
            continue;
        GameObject* face = replay.FaceAt(t);
        ASSERT_NE(face, nullptr) << TileRefText(t);
        // On the screen, clear of its rim, and turned toward the camera.
        const Vector3 p = cam->WorldToScreenPoint(face->transform().position());
        EXPECT_GT(p.z, 0.0f);
        EXPECT_GT(p.x, 0.05f * static_cast<float>(Screen::width)) << TileRefText(t);
        EXPECT_LT(p.x, 0.95f * static_cast<float>(Screen::width)) << TileRefText(t);
        EXPECT_GT(p.y, 0.05f * static_cast<float>(Screen::height)) << TileRefText(t);
        EXPECT_LT(p.y, 0.95f * static_cast<float>(Screen::height)) << TileRefText(t);
        const Vector3 toCamera = Vec3::Normalized(cam->transform().position() - face->transform().position());
        EXPECT_LT(Vec3::Angle(face->transform().up(), toCamera), 80.0f) << TileRefText(t);
        shown += 1;
        pressable += replay.Pressable(*face) ? 1 : 0;
    }
    EXPECT_EQ(shown, 75);
    // All but the few the standing ship hides from this corner of view can be pressed at once.
    EXPECT_GE(pressable, 70);
}

TEST_F(FiveCubeTest, SwipesTwistEveryLayerOfAFiveCubeAsTheRoadModelDoes)
{
    OpenAndPlay(fiveCube);
    LevelFile level = playfixtures::Parse(fiveCube);
    level.devices.clear();  // the volcano's lava would stop some walks; here only places count
    Roads model(level);
    const CubeGeometry& g = model.Geometry();
    std::mt19937 rng(5);
    std::set<std::pair<int, int>> layers;  // (axis, layer) twisted
    for (int i = 0; i < 12; ++i) {
        const Twist t = g.Twists()[rng() % g.Twists().size()].twist;
        layers.insert({t.axis, t.layer});
        const auto swipe = g.SwipeFor(t);
        const Result<void> done = replay.Twist(swipe.first, swipe.second);
        ASSERT_TRUE(done.ok()) << done.error();
        model.Apply(t);
        if (Controller().failed)
            break;  // the volcano's lava reached the astronaut: the places so far were checked
        // Each face object (named after the place its tile started on) is where the model has it.
        for (int s = 0; s < g.SlotCount(); ++s) {
            GameObject* face = replay.FaceAt(g.Slot(s).ref);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->name, TileRefText(g.Slot(model.TileAt(s)).ref)) << "after twist " << i + 1;
        }
    }
    // Inner layers (±1) were among them, not only the outer ones and the middle.
    bool inner = false;
    for (const auto& [axis, layer] : layers)
        inner = inner || layer == 1 || layer == -1;
    EXPECT_TRUE(inner);
}

TEST(FiveCube, TheSolverProvesAFiveCubesParAndItsAnswerWinsInTheGame)
{
    const SolverResult solved = Solver::Solve(playfixtures::Parse(fiveCube));
    ASSERT_TRUE(solved.found && solved.optimal) << solved.Summary();
    EXPECT_EQ(solved.solution.twists, 1);
}

TEST_F(FiveCubeTest, AFiveCubeLevelIsWonByItsSolversAnswer)
{
    LevelFile level = playfixtures::Parse(fiveCube);
    level.solution = Solver::Solve(level).solution;
    ASSERT_TRUE(replay.Open(level).ok());
    const ReplayOutcome outcome = replay.PlaySolution();
    EXPECT_TRUE(outcome.won) << outcome.failure;
    EXPECT_EQ(outcome.twists, 1);
}
