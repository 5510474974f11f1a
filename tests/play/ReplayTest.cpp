// Whole levels played headless through real gestures: the stored solutions of small levels and
// of every shipped level reach the win.
#include "tests/play/PlayFixtures.h"

#include "play/LevelBuilder.h"
#include "play/PlayerInput.h"

#include <filesystem>

using playfixtures::LevelTest;
// The level fixture under the name of what these tests cover.
using LevelReplayTest = LevelTest;

TEST_F(LevelReplayTest, OneTwistLevelIsWonByItsSolution)
{
    Open(playfixtures::oneTwist);
    const ReplayOutcome outcome = replay.PlaySolution();
    ASSERT_TRUE(outcome.won) << outcome.failure;
    EXPECT_EQ(outcome.twists, 1);
    ASSERT_TRUE(WinShown());
    EXPECT_EQ(Controller().shownWin->stars, 1);
}

TEST_F(LevelReplayTest, StraightRoadLevelIsWonByItsSolution)
{
    Open(playfixtures::straightRoad);
    const ReplayOutcome outcome = replay.PlaySolution();
    ASSERT_TRUE(outcome.won) << outcome.failure;
    EXPECT_EQ(outcome.twists, 0);
    EXPECT_EQ(Controller().stars, 4);
}

// With the planet turned to show the up face's back row, the front face is seen so nearly
// edge-on that a swipe from one of its tiles to the next is shorter than the game's least
// swipe: the replay faces the tiles first instead of pressing and getting no twist.
TEST_F(LevelReplayTest, ASwipeOnTilesSeenEdgeOnFacesThemFirst)
{
    OpenAndPlay(playfixtures::oneTwist);
    ASSERT_TRUE(replay.TurnTo({CubeFace::Up, 0, 0}).ok());
    const TileRef from{CubeFace::Front, 1, 2}, to{CubeFace::Front, 0, 2};
    const float seen = glm::length(replay.ScreenPoint(*replay.FaceAt(to)) - replay.ScreenPoint(*replay.FaceAt(from)));
    ASSERT_LT(seen, PlayerInput::instance->minSwipe) << "the fixture no longer shows the front face edge-on";
    const Result<void> twisted = replay.Twist(from, to);
    ASSERT_TRUE(twisted.ok()) << twisted.error();
    EXPECT_EQ(Controller().twistsUsed, 1);
}

// Every shipped level, one test each, so CI names the level that stops winning.
class ShippedLevelReplay : public LevelTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedLevelReplay, StoredSolutionWins)
{
    const Result<void> opened = replay.Open(GetParam());
    ASSERT_TRUE(opened.ok()) << opened.error();
    const ReplayOutcome outcome = replay.PlaySolution();
    EXPECT_TRUE(outcome.won) << GetParam() << ": " << outcome.failure;
}

namespace {
std::vector<std::string> ShippedLevels()
{
    std::vector<std::string> files;
    const std::filesystem::path dir = LevelBuilder::ContentDir() + "/levels";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(ContentLevels, ShippedLevelReplay, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return std::filesystem::path(param.param).stem().string();
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedLevelReplay);
