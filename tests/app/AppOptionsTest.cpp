// The game's command line: every option, and clear errors for bad values.
#include "app/AppOptions.h"

#include <gtest/gtest.h>

namespace {
TEST(AppOptionsTest, ReadsEveryOption)
{
    auto o = AppOptions::Parse({"--data-dir", "/tmp/d", "--level", "101", "--screenshot", "a.png", "--frames", "12", "--size", "1280x720"});
    ASSERT_TRUE(o) << o.error();
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->level, "101");
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->frames, 12);
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 720);
    EXPECT_FALSE(o->headless);

    auto d = AppOptions::Parse({});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->width, 540);
    EXPECT_EQ(d->height, 960);
    EXPECT_FALSE(d->frames.has_value());
    EXPECT_TRUE(AppOptions::Parse({"--headless", "--frames", "5"})->headless);
}

TEST(AppOptionsTest, RejectsBadArgumentsWithAMessageNamingThem)
{
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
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
} // namespace
