// Scene names to level ids: the one reading every part of the game uses (the level controller,
// the loading scene, the sounds, the level HUD, the bundles and the content folder).
#include "progression/LevelId.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelId, SceneNamesReadAsTheirIdOrZero)
{
    const struct {
        const char* name;
        int id;
    } cases[] = {
        {"101", 101},  {"520", 520},   {"0103", 103}, {"999", 999}, {"123456", 123456}, {"", 0},     {"Menu", 0}, {"Start", 0},
        {"Loader", 0}, {"1234567", 0}, {"10a", 0},    {"+101", 0},  {" 101", 0},        {"-101", 0}, {"101 ", 0}, {"101.json", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelId::FromSceneName(c.name), c.id) << '"' << c.name << '"';
        EXPECT_EQ(LevelId::IsLevelSceneName(c.name), c.id != 0) << '"' << c.name << '"';
    }
}

TEST(LevelId, PlanetDayArithmeticAndTheGamesRange)
{
    EXPECT_EQ(LevelId::Make(3, 7), 307);
    EXPECT_EQ(LevelId::Planet(307), 3);
    EXPECT_EQ(LevelId::Day(307), 7);
    EXPECT_EQ(LevelId::SceneName(307), "307");
    EXPECT_EQ(LevelId::FromSceneName(LevelId::SceneName(LevelId::last)), LevelId::last);
    EXPECT_EQ(LevelId::first, 101);
    EXPECT_EQ(LevelId::last, 520);
    for (int id : {101, 120, 201, 520})
        EXPECT_TRUE(LevelId::IsValid(id)) << id;
    for (int id : {0, 100, 121, 199, 600, 521, 1001})
        EXPECT_FALSE(LevelId::IsValid(id)) << id;
}

}  // namespace
