// Planet backgrounds: shown at once (planets past the last picture show the last), cross-faded
// over 0.4 s with the others fading out, a fade restarted midway, and only the shown picture
// enabled afterwards.
#include "scenery/BackgroundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "tests/support/EngineTest.h"

namespace {
// A manager is built over a row of pictures, told to show or fade to a planet, and stepped in
// frames of 0.05 s while the pictures' alpha and enabled flags are read. Planet numbers start at 1
// and the list at 0, so planet 2 is picture 1. Setting a planet takes effect at once and cancels a
// running fade, while a transition changes the active picture at once and its alpha over time.
class BackgroundManagerTest : public support::EngineTest {
protected:
    BackgroundManager& Make(int pictures)
    {
        GameObject& go = GameObject::Create("Backgrounds");
        go.UseTransform<RectTransform>();
        std::vector<Ref<Image>> images;
        for (int i = 1; i <= pictures; ++i) {
            GameObject& bg = GameObject::Create("Bg" + std::to_string(i), &go.transform());
            bg.UseTransform<RectTransform>();
            images.emplace_back(bg.AddComponent<Image>());
        }
        BackgroundManager& manager = go.AddComponent<BackgroundManager>();
        manager.planetBgs = images;
        manager.Awake();  // the pictures were given after it woke
        return manager;
    }
    static std::vector<bool> Enabled(const BackgroundManager& m)
    {
        std::vector<bool> on;
        for (const auto& image : m.planetBgs)
            on.push_back(image->enabled());
        return on;
    }
};

TEST_F(BackgroundManagerTest, SettingAPlanetShowsItsPictureAloneAndClampsToTheLast)
{
    BackgroundManager& m = Make(5);
    // Waking switches all the pictures off, so nothing shows until a planet is set.
    EXPECT_EQ(Enabled(m), std::vector<bool>(5, false));
    m.SetBackgroundToPlanetId(2);
    EXPECT_EQ(Enabled(m), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(m.planetBgs[1]->color.a, 1.0f);
    // With five pictures, planet 9 falls back to the last one, index 4.
    m.SetBackgroundToPlanetId(9);
    EXPECT_EQ(m.activeBg, m.planetBgs[4]);
    EXPECT_EQ(Enabled(m), (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(BackgroundManagerTest, ATransitionCrossFadesOverFourTenthsOfASecond)
{
    BackgroundManager& m = Make(5);
    m.SetBackgroundToPlanetId(1);
    m.TransitionToPlanet(2);
    Frames(6, 0.05f);  // 0.3 s (the first step ran when it started, at no time)
    const float newAlpha = m.planetBgs[1]->color.a;
    const float oldAlpha = m.planetBgs[0]->color.a;
    // Three quarters of the time has passed. The bounds are wide, so the test does not depend on
    // the exact curve of the fade.
    EXPECT_GT(newAlpha, 0.5f);
    EXPECT_LT(newAlpha, 1.0f);
    EXPECT_NEAR(newAlpha + oldAlpha, 1.0f, 1e-4f) << "the two cross over";
    // Ten frames make 0.5 s, past the end of the fade, when the old picture is also disabled and
    // not just transparent.
    Frames(4, 0.05f);
    EXPECT_EQ(m.planetBgs[1]->color.a, 1.0f);
    EXPECT_EQ(m.planetBgs[0]->color.a, 0.0f);
    EXPECT_EQ(Enabled(m), (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(BackgroundManagerTest, ATransitionDuringAnotherRestartsTowardTheNewPlanet)
{
    BackgroundManager& m = Make(5);
    m.SetBackgroundToPlanetId(1);
    m.TransitionToPlanet(2);
    // The first fade is stopped at 0.2 s, about halfway.
    Frames(4, 0.05f);
    m.TransitionToPlanet(3);
    EXPECT_EQ(m.activeBg, m.planetBgs[2]);
    // This is 0.25 s into the second fade but 0.45 s after the first began, so a fade that kept
    // the old clock would already be done.
    Frames(5, 0.05f);
    EXPECT_LT(m.planetBgs[2]->color.a, 1.0f) << "a full 0.4 s again";
    Frames(6, 0.05f);
    EXPECT_EQ(Enabled(m), (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(BackgroundManagerTest, SettingAPlanetDuringAFadeEndsTheFade)
{
    // Opening a planet's map right after its card came into focus.
    BackgroundManager& m = Make(5);
    m.SetBackgroundToPlanetId(1);
    m.TransitionToPlanet(2);
    Frames(2, 0.05f);
    m.SetBackgroundToPlanetId(3);
    // A fade still running would change the alpha in this frame.
    Frame(0.05f);
    EXPECT_EQ(m.activeBg, m.planetBgs[2]);
    EXPECT_EQ(m.planetBgs[2]->color.a, 1.0f) << "shown at once, not faded in by the old fade";
    // Half a second is longer than a whole fade, so a late ending of the old one would show up
    // too.
    Frames(10, 0.05f);
    EXPECT_EQ(m.planetBgs[2]->color.a, 1.0f);
    EXPECT_EQ(Enabled(m), (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(BackgroundManagerTest, InstanceFindsTheManagerInTheSceneOrReportsNone)
{
    {
        // The capture is confined to this block, which runs before any manager exists.
        LogCapture log;
        EXPECT_EQ(BackgroundManager::Instance(), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no background manager"));
    }
    BackgroundManager& m = Make(2);
    // Clearing the stored reference forces the next call to search the scene.
    BackgroundManager::instance.Reset();
    EXPECT_EQ(BackgroundManager::Instance(), &m);
}
}  // namespace
