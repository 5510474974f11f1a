// Small levels for the level-play tests, and a fixture that opens one headless with a player
// record, ready for gestures.
#pragma once
#include "data/store/SaveManager.h"
#include "levels/LevelParser.h"
#include "levels/LevelValidator.h"
#include "mechanics/DeviceBuilders.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "play/GameController.h"
#include "play/LevelReplay.h"
#include "play/Loader.h"
#include "play/Panels.h"
#include "tests/play/PanelsStandIn.h"
#include "tests/support/RunWide.h"
#include "tests/support/SampleLevels.h"

#include <gtest/gtest.h>

#include <string>

namespace playfixtures {

inline constexpr const char* oneTwist = support::oneTwistLevel;

// No twist needed: a road along the front face's middle row, over the edge to the ship on the
// right face; four stars, three on the way and one high.
inline const char* const straightRoad = R"({
  "format": 1, "id": 101, "theme": "moon", "size": 3,
  "tiles": [
    {"tile": "front,1,0", "shape": "S", "turn": 1},
    {"tile": "front,1,1", "shape": "S", "turn": 1},
    {"tile": "front,1,2", "shape": "S", "turn": 1},
    {"tile": "right,1,0", "shape": "S", "turn": 1},
    {"tile": "right,1,1", "shape": "S", "turn": 1},
    {"tile": "right,1,2", "shape": "S", "turn": 1},
    {"tile": "up,0,0", "shape": "X"}
  ],
  "astronaut": "front,1,0",
  "ship": {"tile": "right,1,2", "flag": "right,0,2"},
  "stars": [{"tile": "front,1,1"}, {"tile": "front,1,2"}, {"tile": "right,1,0"},
            {"tile": "right,1,1", "kind": "high"}],
  "challenges": [{"requirementType": "MaxTime", "value": 30, "expReward": 10},
                 {"requirementType": "Stars", "expReward": 10}],
  "solution": {"twists": 0, "optimal": true,
               "actions": ["walk front,1,1", "walk front,1,2", "walk right,1,0", "walk right,1,1", "walk right,1,2"]}
})";

inline LevelFile Parse(const std::string& text)
{
    LevelParse parse = LevelParser::Parse(text);
    if (!parse.level || !parse.issues.empty()) {
        std::string all;
        for (const LevelIssue& i : parse.issues)
            all += FormatLevelIssue("fixture", i) + "\n";
        ADD_FAILURE() << "fixture level does not parse:\n" << all;
        return {};
    }
    return *parse.level;
}

// A level opened headless, played with real gestures.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::ResetRunWide();
        SaveManager::CheckSaves();
        PanelsStandIn::Install();
        // Opening a level resets the engine, which frees the stand-ins: each level gets new ones.
        replay.afterReset = PanelsStandIn::Install;
        DeviceBuilders::Install();
    }
    void TearDown() override { support::ResetRunWide(); }
    void Open(const std::string& text)
    {
        const Result<void> opened = replay.Open(Parse(text));
        ASSERT_TRUE(opened.ok()) << opened.error();
    }
    void OpenAndPlay(const std::string& text)
    {
        Open(text);
        const Result<void> play = replay.WaitForPlay();
        ASSERT_TRUE(play.ok()) << play.error();
    }
    static GameController& Controller() { return *LevelReplay::Controller(); }
    // Whether the level has handed its win or its failure to the end-of-level panel.
    static bool WinShown() { return LevelReplay::Controller() != nullptr && LevelReplay::Controller()->shownWin; }
    static bool FailShown() { return LevelReplay::Controller() != nullptr && LevelReplay::Controller()->failShown; }

    LevelReplay replay;
};

}  // namespace playfixtures
