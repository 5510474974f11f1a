// The level's cast: walking feedback and the closed ship's hint, stumbles, the jump curve, edge
// crossings, scares, the x-ray preference, stars and the star row on the ship.
#include "tests/play/PlayFixtures.h"

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Prefs.h"
#include "play/AgentLinkMover.h"
#include "play/CharacterMovement.h"
#include "play/FeddbackControl.h"
#include "play/Player.h"
#include "play/Ship.h"
#include "play/StarsOnShip.h"

// The level fixture under the name of what these tests cover.
using CastTest = playfixtures::LevelTest;

namespace {
// Each of these helpers looks its object up again on every call, so a test that opens a second
// level gets the new astronaut's components instead of old ones. They dereference
// Player::basePlayer unchecked and can only be called once a level is open.
CharacterMovement& Movement() { return *Player::basePlayer->GetComponent<CharacterMovement>(); }
FeddbackControl& Feedback() { return *Movement().feedback->GetComponent<FeddbackControl>(); }
Animator& AstronautAnimator() { return *Player::basePlayer->anim; }

// Makes a copy of a level text under another id. The text must contain the key followed by a
// three-digit id, because exactly three characters are replaced: with id 103, `"id": 101` becomes
// `"id": 103`. Only the first id in the text changes.
std::string WithId(const char* text, int id)
{
    std::string s = text;
    const std::string key = "\"id\": ";
    // find gives the start of the key, and adding its six characters moves on to the first digit.
    const size_t at = s.find(key) + key.size();
    s.replace(at, 3, std::to_string(id));
    return s;
}
}  // namespace

TEST(CharacterMovementJump, CurvePassesTheControlPointsMiddle)
{
    // The expected point is a quadratic curve at its middle, where start, control point and end
    // weigh 1/4, 1/2 and 1/4. The start gives z = -1/4 and the control point gives y = 1/2, so the
    // curve passes below the control point itself.
    const Vector3 p = CharacterMovement::JumpCurve({0, 0, -1}, {0, 1, 0}, {0, 0, 0}, 0.5f);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 0.5f, 1e-6f);
    EXPECT_NEAR(p.z, -0.25f, 1e-6f);
    EXPECT_EQ(CharacterMovement::JumpLerp({0, 0, 0}, {1, 0, 0}, 2.0f), Vector3(2, 0, 0));  // not clamped
}

TEST(AgentLinkMoverHeading, SquaresToTheNearestQuarterHalvesToEven)
{
    struct Case {
        float in, out;
    };
    // The halves tell this rounding from the usual one: 45/90 = 0.5 goes to 0, 135/90 = 1.5 goes
    // to 2 (180) and 225/90 = 2.5 also goes to 2 (180). Rounding halves up would give 90 and 270
    // for the first and last of these.
    for (const Case c : {Case{44, 0}, Case{46, 90}, Case{135, 180}, Case{45, 0}, Case{225, 180}, Case{300, 270}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(AgentLinkMover::SquareHeading(c.in), c.out);
    }
}

TEST_F(CastTest, ClosedShipHintComesOnTheSecondFifthAndNinthTap)
{
    OpenAndPlay(playfixtures::oneTwist);
    GameObject& shipTile = *replay.FaceAt({CubeFace::Right, 1, 1});
    for (int tap = 1; tap <= 9; ++tap)
        Movement().movePlayer(&shipTile, true);
    // The whole list is compared, so nine refused taps must give exactly three hints, each shown
    // longer than the one before. Every tap still counts as negative feedback, with or without a
    // hint.
    EXPECT_EQ(PanelsStandIn::CalloutPanel::shownSeconds, (std::vector<float>{2.0f, 2.5f, 3.0f}));
    EXPECT_EQ(Feedback().negativeCount, 9);
    EXPECT_FALSE(Movement().IsPlayerInMove());
}

TEST_F(CastTest, InLevel103TheFirstClosedShipTapShowsTheHint)
{
    // The text stays in a local because c_str() points into it and must remain valid while the
    // level opens.
    const std::string text = WithId(playfixtures::oneTwist, 103);
    OpenAndPlay(text.c_str());
    Movement().movePlayer(replay.FaceAt({CubeFace::Right, 1, 1}), true);
    EXPECT_EQ(PanelsStandIn::CalloutPanel::shownSeconds, (std::vector<float>{2.0f}));
}

TEST_F(CastTest, UnreachableTilesGiveNegativeFeedbackWithoutTheHint)
{
    OpenAndPlay(playfixtures::oneTwist);
    // A bare tile has no walk target: refused even for a walk without feedback.
    Movement().movePlayer(replay.FaceAt({CubeFace::Front, 2, 2}), false);
    EXPECT_EQ(Feedback().negativeCount, 1);
    // The trigger is read before another frame runs, since frames can clear it, as the scare test
    // shows.
    EXPECT_TRUE(AstronautAnimator().IsTriggerSet("no"));
    // A road the astronaut's roads do not reach: a partial path, refused, no hint.
    Movement().movePlayer(replay.FaceAt({CubeFace::Front, 1, 2}), true);
    EXPECT_EQ(Feedback().negativeCount, 2);
    EXPECT_FALSE(Movement().IsPlayerInMove());
    EXPECT_TRUE(PanelsStandIn::CalloutPanel::shownSeconds.empty());
}

TEST_F(CastTest, StumblesHappenOnlyWhileStanding)
{
    OpenAndPlay(playfixtures::straightRoad);
    // A fixed seed makes the stumble calls below give the same result on every run.
    Random::InitState(3);
    Movement().movePlayer(replay.FaceAt({CubeFace::Front, 1, 2}), true);
    // Makes sure the walk has really begun; otherwise the hundred calls would test a standing
    // astronaut.
    ASSERT_TRUE(Movement().IsPlayerInMove());
    for (int i = 0; i < 100; ++i)
        Movement().PlayerFall();
    EXPECT_FALSE(AstronautAnimator().IsTriggerSet("Fall"));
    // The stumble must become possible again once the walk has ended, so the second hundred calls
    // wait for that.
    ASSERT_TRUE(replay.RunUntil([] { return !Movement().IsPlayerInMove(); }, 5.0f));
    for (int i = 0; i < 100; ++i)
        Movement().PlayerFall();
    EXPECT_TRUE(AstronautAnimator().IsTriggerSet("Fall"));
}

TEST_F(CastTest, CrossingACubeEdgeStandsTheAstronautUprightOnTheNextFace)
{
    OpenAndPlay(playfixtures::straightRoad);
    // The road is walked in stages because a walk ends on a tile with an uncollected star, here
    // the one at row 1, column 1.
    ASSERT_TRUE(replay.Walk({CubeFace::Front, 1, 1}).ok());
    ASSERT_TRUE(replay.Walk({CubeFace::Front, 1, 2}).ok());
    // A dot product above 0.999 allows a tilt of about two and a half degrees.
    EXPECT_GT(glm::dot(Player::basePlayer->transform().up(), Vec3::back), 0.999f);  // the front's normal
    ASSERT_TRUE(replay.Walk({CubeFace::Right, 1, 0}).ok());
    EXPECT_GT(glm::dot(Player::basePlayer->transform().up(), Vec3::right), 0.999f);
    EXPECT_EQ(replay.AstronautPlace(), (TileRef{CubeFace::Right, 1, 0}));
}

TEST_F(CastTest, ScareOnlyOnceWithinThreeSeconds)
{
    OpenAndPlay(playfixtures::oneTwist);
    Player& player = *Player::basePlayer;
    player.PlayScareAnim();
    EXPECT_TRUE(AstronautAnimator().IsTriggerSet("ScareEruption"));
    replay.Frames(3);
    // The first trigger has to be gone before the second call, or the check after that call could
    // not tell a new scare from the old one.
    EXPECT_FALSE(AstronautAnimator().IsTriggerSet("ScareEruption"));
    player.PlayScareAnim();
    EXPECT_FALSE(AstronautAnimator().IsTriggerSet("ScareEruption"));
    // The condition is never true, so this simply runs the level for 3.1 seconds, just past the
    // three-second block.
    replay.RunUntil([] { return false; }, 3.1f);
    EXPECT_FALSE(player.alreadyScared);
    player.PlayScareAnim();
    EXPECT_TRUE(AstronautAnimator().IsTriggerSet("ScareEruption"));
}

TEST_F(CastTest, XrayPreferenceOffStartsAstronautAndShipWithoutTheSeeThroughLook)
{
    // Collects the fade value of each material that supports the x-ray look and skips renderers
    // with no material or another kind. A root without such materials gives an empty list.
    auto fades = [](GameObject& root) {
        std::vector<float> values;
        for (Renderer* r : root.GetComponentsInChildren<Renderer>(true))
            if (MaterialPtr m = r->material(); m != nullptr && m->SupportsXray())
                values.push_back(m->GetFloat("_Fade"));
        return values;
    };
    // The preference is set before the level opens and put back straight afterwards, so the zeros
    // below must come from what was read while opening. Putting it back also prepares the second
    // opening.
    Prefs::SetInt("xray", 0);
    OpenAndPlay(playfixtures::oneTwist);
    Prefs::SetInt("xray", 1);
    const std::vector<float> astronaut = fades(*Player::basePlayer->astro);
    // A loop over an empty list would pass without checking anything.
    ASSERT_FALSE(astronaut.empty());
    for (float f : astronaut)
        EXPECT_EQ(f, 0.0f);
    Ship& ship = *LevelReplay::Controller()->target;
    for (float f : fades(ship.gameObject()))
        EXPECT_EQ(f, 0.0f);
    // With the preference on they start see-through.
    OpenAndPlay(playfixtures::oneTwist);
    for (float f : fades(*Player::basePlayer->astro))
        EXPECT_GT(f, 0.0f);
}

TEST_F(CastTest, StarRowOnTheShipLightsCollectedStarsAndHidesWhenAllAreTaken)
{
    OpenAndPlay(playfixtures::straightRoad);
    Ship& ship = *LevelReplay::Controller()->target;
    StarsOnShip& row = *ship.GetComponent<StarsOnShip>();
    Transform& content = *row.starContent;
    ASSERT_EQ(content.childCount(), 4);
    // The stars are added through the top bar panel alone; the row on the ship has to follow
    // without being called here.
    Panels::TopBarPanel::Instance()->AddStars(2);
    // The first child of each slot is its lit star. With two stars, slots 0 and 1 are lit and
    // slots 2 and 3 stay dark.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(content.GetChild(i)->GetChild(0)->gameObject().activeSelf(), i < 2) << i;
    EXPECT_TRUE(content.gameObject().activeSelf());
    Panels::TopBarPanel::Instance()->AddStars(4);
    EXPECT_FALSE(content.gameObject().activeSelf());
}

TEST_F(CastTest, AStarCountsOnceAndStopsTheWalkOnItsTile)
{
    OpenAndPlay(playfixtures::straightRoad);
    // Tapping past two stars: the walk ends on the first.
    Movement().movePlayer(replay.FaceAt({CubeFace::Front, 1, 2}), true);
    ASSERT_TRUE(replay.RunUntil([] { return !Movement().IsPlayerInMove(); }, 5.0f));
    EXPECT_EQ(LevelReplay::Controller()->stars, 1);
    // The tap aimed at column 2, but the walk must end on column 1, where the star was taken.
    EXPECT_EQ(replay.AstronautPlace(), (TileRef{CubeFace::Front, 1, 1}));
    // Walking back over the collected star counts nothing more.
    ASSERT_TRUE(replay.Walk({CubeFace::Front, 1, 0}).ok());
    EXPECT_EQ(LevelReplay::Controller()->stars, 1);
}

TEST(AgentLinkMoverCorner, TurnCarriesTheCharactersUpOntoTheNextFaceWhicheverWayTheModelFaces)
{
    // This test has no fixture, so it resets the engine itself before creating objects and again
    // at the end.
    Engine::Reset();
    GameObject& root = GameObject::Create("Character");
    GameObject& model = GameObject::Create("Model", &root.transform());
    // Four model headings times four neighbouring faces give sixteen corners. The model's heading
    // must not change where the character's up vector ends.
    for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
        model.transform().SetLocalEulerAngles(Vector3(0, heading, 0));
        for (const Vector3 next : {Vec3::forward, Vec3::back, Vec3::right, Vec3::left}) {
            SCOPED_TRACE(heading);
            OffMeshLinkData link;
            link.valid = true;
            link.startUp = Vec3::up;
            link.endUp = next;
            // The corner turn is multiplied on the right, so it applies in the character's own
            // frame. The root has no parent, which makes its local rotation its world rotation,
            // and the result can be compared with the face's direction directly.
            const Quaternion turned =
                root.transform().localRotation * AgentLinkMover::CornerTurn(root.transform(), &model.transform(), link);
            const Vector3 up = turned * Vec3::up;
            EXPECT_GT(glm::dot(up, next), 0.9999f) << next.x << "," << next.z;
        }
    }
    Engine::Reset();
}
