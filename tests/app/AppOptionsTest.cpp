// The game's command line: every option, and clear errors for bad values.
#include "app/AppOptions.h"

#include <gtest/gtest.h>

namespace {
// The arguments are passed without the program's name, so the first entry is already an option.
// One call gives each value a distinct setting, so a value stored in the wrong field shows up.
TEST(AppOptionsTest, ReadsEveryOption)
{
    auto o = AppOptions::Parse(
        {"--data-dir", "/tmp/d", "--level", "101", "--screenshot", "a.png", "--frames", "12", "--size", "1280x720"});
    ASSERT_TRUE(o) << o.error();
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->level, "101");
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 720);
    EXPECT_FALSE(o->headless);

    // An empty command line is valid and gives a portrait 540x960 window. The frame count stays
    // unset rather than zero, so "no limit given" can be told from a number.
    auto d = AppOptions::Parse({});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->width, 540);
    EXPECT_EQ(d->height, 960);
    EXPECT_FALSE(d->frames.has_value());
    EXPECT_TRUE(AppOptions::Parse({"--headless", "--frames", "5"})->headless);
}

TEST(AppOptionsTest, RejectsBadArgumentsWithAMessageNamingThem)
{
    // The fragment may stand anywhere in the error; it is the option at fault, the bad value or
    // part of the wording.
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // "12x900" is well formed, so it must fail on its range, while "540by960" fails on its form.
    // 99999999999 is more than a 32-bit int holds and must not wrap into a usable count.
    // "--data-dir" followed by "--headless" counts as a missing value: an option is never
    // swallowed as a folder name.
    const Case cases[] = {
        {{"--size", "12x900"}, "--size"},
        {{"--size", "540by960"}, "540by960"},
        {{"--size", "-540x960"}, "--size"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "3.5"}, "3.5"},
        {{"--frames", "99999999999"}, "--frames"},
        {{"--level"}, "--level needs"},
        {{"--data-dir", "--headless"}, "--data-dir needs"},
        {{"--fullscreen"}, "unknown argument \"--fullscreen\""},
        {{"--headless", "--screenshot", "x.png"}, "--screenshot"},
    };
    for (const Case& c : cases) {
        auto o = AppOptions::Parse(c.args);
        ASSERT_FALSE(o) << c.args[0];
        EXPECT_NE(o.error().find(c.fragment), std::string::npos) << o.error();
    }
}
}  // namespace

namespace {
TEST(AppOptionsTest, ReplayTakesEveryMomentUnlessToldWhich)
{
    auto all = AppOptions::Parse({"--level", "104", "--replay", "--screenshot", "shot.png"});
    ASSERT_TRUE(all) << all.error();
    EXPECT_TRUE(all->replay);
    EXPECT_EQ(all->moments, (std::vector<std::string>{"start", "twist", "walk", "win"}));

    // The moments keep the order they were typed in, here win before twist, and the options that
    // replay depends on may come after it.
    auto some = AppOptions::Parse({"--replay", "--moments", "win,twist", "--level", "110", "--screenshot", "s.png"});
    ASSERT_TRUE(some) << some.error();
    EXPECT_EQ(some->moments, (std::vector<std::string>{"win", "twist"}));

    EXPECT_FALSE(AppOptions::Parse({"--level", "104"})->replay);
}

TEST(AppOptionsTest, RejectsReplayArgumentsThatCannotMakePictures)
{
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // All rows but the last break a single rule, so the message can only come from that rule.
    // "start," splits into "start" and an empty name, which is refused rather than dropped. The
    // last row also lacks a level and a screenshot, yet the missing value is what gets reported.
    const Case cases[] = {
        {{"--replay", "--screenshot", "s.png"}, "needs --level"},
        {{"--replay", "--level", "104"}, "--screenshot"},
        {{"--replay", "--level", "104", "--screenshot", "s.png", "--frames", "9"}, "--frames"},
        {{"--moments", "win", "--level", "104", "--screenshot", "s.png"}, "add --replay"},
        {{"--replay", "--moments", "start,jump", "--level", "104", "--screenshot", "s.png"}, "\"jump\""},
        {{"--replay", "--moments", "win,win", "--level", "104", "--screenshot", "s.png"}, "twice"},
        {{"--replay", "--moments", "start,", "--level", "104", "--screenshot", "s.png"}, "\"\" is none"},
        {{"--replay", "--moments"}, "--moments needs"},
    };
    for (const Case& c : cases) {
        auto o = AppOptions::Parse(c.args);
        // Labelled by fragment, since nearly every row starts with the same "--replay".
        ASSERT_FALSE(o) << c.fragment;
        EXPECT_NE(o.error().find(c.fragment), std::string::npos) << o.error();
    }
}

// Only a final extension in the file name itself is split off: "level.104.png" keeps its inner
// dot, and the dot in the folder "pictures.d" does not count. A name that is nothing but ".png" is
// kept whole and gets the suffix and a new extension.
TEST(AppOptionsTest, MomentPicturesAreNamedAfterTheScreenshot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"shot.png", "shot-walk.png"},     {"out/level.104.png", "out/level.104-walk.png"},
        {"shot", "shot-walk.png"},         {"pictures.d/shot", "pictures.d/shot-walk.png"},
        {"dir/.png", "dir/.png-walk.png"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(AppOptions::MomentFile(given, "walk"), expected) << given;
}
}  // namespace
