// What a finger sees before it lets go: the pressed tile lit, the layer a swipe would turn lit
// with its tiles' way round as soon as the finger starts toward a neighbour (the very tiles the
// twist then moves), nothing left lit after the release; and a tap on the astronaut's own tile
// marks for a moment the tiles it can walk to.
#include "tests/play/PlayFixtures.h"

#include "play/CubeMotion.h"
#include "play/PlayerInput.h"
#include "play/PressFeedback.h"

#include <algorithm>
#include <map>
#include <set>

using playfixtures::LevelTest;
// The level fixture under the name of what these tests cover.
using PressFeedbackTest = LevelTest;

namespace {
PressFeedback& Feedback() { return *PlayerInput::instance->GetComponent<PressFeedback>(); }

std::set<const GameObject*> Set(const std::vector<Ref<GameObject>>& tiles)
{
    std::set<const GameObject*> s;
    for (const Ref<GameObject>& t : tiles)
        s.insert(t.Get());
    return s;
}

bool Shown(const GameObject& tile, const char* overlay)
{
    const Transform* t = tile.transform().Find(overlay);
    return t != nullptr && t->gameObject().activeSelf();
}
}  // namespace

TEST_F(PressFeedbackTest, APressLightsItsTileAndTheLayerTheSwipeWouldTurnBeforeItTurns)
{
    OpenAndPlay(playfixtures::oneTwist);
    GameObject& a = *replay.FaceAt({CubeFace::Front, 0, 1});
    GameObject& b = *replay.FaceAt({CubeFace::Front, 1, 1});
    const Vector2 pa = replay.ScreenPoint(a), pb = replay.ScreenPoint(b);
    replay.Press(pa);
    EXPECT_EQ(Feedback().LitTile(), &a);
    EXPECT_TRUE(Shown(a, "PressLight"));
    EXPECT_TRUE(Feedback().PreviewTiles().empty()) << "no layer before the finger moves";

    // A third of the way toward b: no twist yet, but the layer shows.
    replay.MoveTo(pa + (pb - pa) * 0.35f);
    EXPECT_FALSE(PlayerInput::instance->swiped);
    EXPECT_EQ(Feedback().AimedTile(), &b);
    const std::set<const GameObject*> previewed = Set(Feedback().PreviewTiles());
    EXPECT_EQ(previewed.size(), 12u) << "a middle layer: the tiles of its four side strips";
    for (const GameObject* tile : previewed)
        EXPECT_TRUE(Shown(*tile, "LayerLight"));

    // The twist moves exactly the tiles that were shown.
    std::map<const GameObject*, Vector3> before;
    for (GameObject* face : GameObject::FindGameObjectsWithTag("Face"))
        before[face] = face->transform().position();
    replay.MoveTo(pb);
    ASSERT_TRUE(PlayerInput::instance->swiped);
    replay.Release();
    ASSERT_TRUE(replay.RunUntil([] { return !LevelReplay::Cube()->IsCubeRotating(); }, 2.0f));
    std::set<const GameObject*> moved;
    for (const auto& [face, at] : before)
        if (Vec3::Distance(face->transform().position(), at) > 0.01f)
            moved.insert(face);
    EXPECT_EQ(moved, previewed);
    EXPECT_EQ(Feedback().LitTile(), nullptr);
    EXPECT_TRUE(Feedback().PreviewTiles().empty());
    EXPECT_FALSE(Shown(a, "PressLight"));
}

TEST_F(PressFeedbackTest, ATapOnTheAstronautsTileMarksTheTilesItCanReachForAMoment)
{
    OpenAndPlay(playfixtures::straightRoad);
    GameObject& own = *replay.FaceAt({CubeFace::Front, 1, 0});
    replay.Press(replay.ScreenPoint(own));
    replay.Release();
    const std::set<const GameObject*> marked = Set(Feedback().ReachableTiles());
    EXPECT_TRUE(marked.count(replay.FaceAt({CubeFace::Front, 1, 2})));
    EXPECT_TRUE(marked.count(replay.FaceAt({CubeFace::Right, 1, 1})));
    EXPECT_FALSE(marked.count(replay.FaceAt({CubeFace::Right, 1, 2}))) << "the closed ship is not reachable";
    EXPECT_FALSE(marked.count(replay.FaceAt({CubeFace::Up, 0, 0}))) << "a road of its own, not joined";
    EXPECT_FALSE(marked.count(&own));
    for (const GameObject* tile : marked)
        EXPECT_TRUE(Shown(*tile, "ReachMark"));
    replay.Frames(120);
    EXPECT_TRUE(Feedback().ReachableTiles().empty());
}
