// The start-up screens' small helpers: the two-picture loading animation (its first swap at
// once, then one a second, from the first picture again after each switch-on) and the scene
// video, which with no shipped clip does nothing and with one reports that no player exists.
#include "data/startup/LoadingAnimation.h"
#include "data/startup/PlayVideoFromBundle.h"
#include "platform/content/AppDataFolder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>

namespace {
class StartUpHelpersTest : public support::EngineTest {
protected:
    void TearDown() override
    {
        AppDataFolder::SetPath("");
        EngineTest::TearDown();
    }
};

TEST_F(StartUpHelpersTest, TheSecondPictureShowsFirstAndThePicturesSwapEverySecond)
{
    GameObject& go = GameObject::Create("Loading");
    GameObject& first = GameObject::Create("Image1", &go.transform());
    GameObject& second = GameObject::Create("Image2", &go.transform());
    // Both showing before: the animation decides.
    first.SetActive(true);
    second.SetActive(true);
    {
        AwakeBatch configuredFirst;
        LoadingAnimation& animation = go.AddComponent<LoadingAnimation>();
        animation.image1 = &first;
        animation.image2 = &second;
    }

    // (seconds since switched on, picture 1 showing, picture 2 showing)
    const struct {
        float at;
        bool one, two;
    } timeline[] = {{0.0f, false, true}, {0.9f, false, true}, {1.1f, true, false},
                    {1.9f, true, false}, {2.1f, false, true}, {3.1f, true, false}};
    Frame(0.0f);
    float now = 0.0f;
    for (const auto& step : timeline) {
        while (now + 1e-4f < step.at) {
            Frame(0.1f);
            now += 0.1f;
        }
        EXPECT_EQ(first.activeSelf(), step.one) << "at " << step.at << " s";
        EXPECT_EQ(second.activeSelf(), step.two) << "at " << step.at << " s";
    }

    // Switched off and on again: the same order from the start.
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    Frames(11, 0.1f);
    EXPECT_TRUE(first.activeSelf());
}

TEST_F(StartUpHelpersTest, AVideoWithoutAShippedClipDoesNothing)
{
    support::TempDir app;
    AppDataFolder::SetPath(app.path());
    LogCapture log;
    GameObject& go = GameObject::Create("Intro");
    {
        AwakeBatch configuredFirst;
        go.AddComponent<PlayVideoFromBundle>().videoName = "intro";
    }
    Frame();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(PlayVideoFromBundle::FindClip("intro").has_value());
}

TEST_F(StartUpHelpersTest, AShippedClipIsFoundByItsNameAndReportedAsUnplayable)
{
    support::TempDir app;
    std::filesystem::create_directories(app.File("Videos"));
    std::ofstream(app.File("Videos/intro.webm")) << "not really a video";
    std::ofstream(app.File("secret.webm")) << "outside the videos folder";
    AppDataFolder::SetPath(app.path());

    ASSERT_TRUE(PlayVideoFromBundle::FindClip("intro").has_value());
    EXPECT_EQ(std::filesystem::path(*PlayVideoFromBundle::FindClip("intro")).filename(), "intro.webm");
    for (const char* name : {"", "outro", "../secret", "..", "Videos/intro", "/intro"})
        EXPECT_FALSE(PlayVideoFromBundle::FindClip(name).has_value()) << '"' << name << '"';

    LogCapture log;
    GameObject& go = GameObject::Create("Intro");
    {
        AwakeBatch configuredFirst;
        go.AddComponent<PlayVideoFromBundle>().videoName = "intro";
    }
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no video player"));
}
}  // namespace
