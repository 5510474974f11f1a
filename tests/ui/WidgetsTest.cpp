// The widgets the panels are made of: challenge sentences and medal pictures, the timer text,
// the order of medal celebrations, and the experience bar counting across a level-up.
#include "ui/Widgets.h"
#include "UiFixtures.h"
#include "platform/ui/Canvas.h"
#include "ui/ChallengeObject.h"
#include "ui/ExperienceBar.h"
#include "ui/TopBarPanel.h"
#include "ui/UnlockPanel.h"
#include "ui/WinPanel.h"

using uifixtures::UiTest;

TEST(ChallengeSentence, ReadsAsThePlayerSeesIt)
{
    // MaxTime changes form at 60: below it the seconds are padded to two digits (7 gives "07s"),
    // from it on the text is minutes and seconds (65 gives "1:05 min") and the wording loses its
    // "the". The ice sentence leaves its value out, and a type outside the enum falls back to its
    // number.
    const struct {
        ChallengeType type;
        int value;
        const char* text;
    } cases[] = {
        {ChallengeType::MaxTime, 59, "Get to the ship in 59s"},
        {ChallengeType::MaxTime, 7, "Get to the ship in 07s"},
        {ChallengeType::MaxTime, 60, "Get to ship in 1:00 min"},
        {ChallengeType::MaxTime, 65, "Get to ship in 1:05 min"},
        {ChallengeType::Stars, 0, "Collect all stars"},
        {ChallengeType::MaxTwists, 3, "Complete planet in 3 twists"},
        {ChallengeType::MinTwists, 4, "Complete planet 4 or more twists"},
        {ChallengeType::EqualTwists, 2, "Complete planet in exactly 2 twists"},
        {ChallengeType::CrackedIceTiles, 5, "Crack ice tiles"},
        {ChallengeType::UsePortals, 2, "Use 2 portals"},
        {static_cast<ChallengeType>(42), 1, "42"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChallengeObject::Sentence({c.type, c.value, 10}), c.text) << static_cast<int>(c.type) << " " << c.value;
}

TEST(ChallengeSentence, MedalPictureBySlotAndKind)
{
    // The kind shifts the index: slot 1 gives picture 0 for a time limit but picture 1 for stars.
    EXPECT_EQ(ChallengeObject::PictureIndex(1, ChallengeType::MaxTime), 0);
    EXPECT_EQ(ChallengeObject::PictureIndex(2, ChallengeType::MaxTwists), 1);
    EXPECT_EQ(ChallengeObject::PictureIndex(3, ChallengeType::MaxTwists), 1);  // clamped
    EXPECT_EQ(ChallengeObject::PictureIndex(1, ChallengeType::Stars), 1);
    EXPECT_EQ(ChallengeObject::PictureIndex(0, ChallengeType::Stars), 0);
}

TEST(TopBarTimer, MinutesAndSecondsWithLeadingZeros)
{
    // The fraction is cut off, not rounded: 65.7 s is 1 minute and 5 seconds, where rounding would
    // show "01:06".
    EXPECT_EQ(TopBarPanel::TimerText(65.7f), "01:05");
    EXPECT_EQ(TopBarPanel::TimerText(5.2f), "00:05");
    EXPECT_EQ(TopBarPanel::TimerText(600.0f), "10:00");
    EXPECT_EQ(TopBarPanel::TimerText(0.0f), "00:00");
}

TEST(WinCelebration, NewMedalsOneSecondApartInChallengeOrder)
{
    // Only new medals take up a second. The middle one is not new here, so the third follows the
    // first after 1 s, not 2 s.
    const std::vector<float> three = WinPanel::CelebrationDelays({true, false, true}, 3);
    EXPECT_FLOAT_EQ(three[0], 0.0f);
    EXPECT_FLOAT_EQ(three[2], 1.0f);
    // When the first medal is not new, the sequence still begins at 0 with the next one that is.
    const std::vector<float> second = WinPanel::CelebrationDelays({false, true, true}, 3);
    EXPECT_FLOAT_EQ(second[1], 0.0f);
    EXPECT_FLOAT_EQ(second[2], 1.0f);
    // A level with a single challenge has its own delay of 0.4 s instead of starting at once.
    EXPECT_FLOAT_EQ(WinPanel::CelebrationDelays({true}, 1)[0], 0.4f);
}

class ExperienceBarTest : public UiTest {};

TEST_F(ExperienceBarTest, CountsAcrossALevelUpAndPresentsTheUnlockedItem)
{
    ExperienceBar* bar = nullptr;
    UnlockPanel* unlock = nullptr;
    // Open has run the builder by the time it returns, so both pointers are set below. The lambda
    // refers to locals of this test, so the scene must not be built again after the test ends.
    Open("Bar", [&](Scene& scene) {
        GameObject& canvas = Widgets::MakeCanvas(scene, "Canvas", 0);
        bar = &ExperienceBar::Build(&canvas.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, 800.0f);
        unlock = &UnlockPanel::Build(&canvas.transform());
    });
    ExperienceManager* em = ExperienceManager::Instance.Get();
    ASSERT_NE(em, nullptr);
    // Fixed stages replace the authored ones, so the numbers below hold when the content is
    // rebalanced.
    em->expStages = {50, 100, 300, 600, 1000, 1500, 2200, 3000};
    SaveManager::GainCollectionExperience(45);
    em->ExpGained(15);  // crosses 50: one item unlocked and queued
    // The bar is set to the total before the gain, so it has something to count from: 45 of 50 is
    // level 0 and a fill of 45 / 50 = 0.9.
    bar->SetupBarPrevVal(45);
    EXPECT_EQ(bar->level.Get()->text, "0");
    EXPECT_EQ(bar->currentProgress.Get()->text, "45 / 50");
    EXPECT_FLOAT_EQ(bar->fillMask.Get()->fillAmount, 0.9f);

    // The count runs from 45 to 45 + 15 = 60 and passes the stage at 50 on the way. The text shows
    // the whole total against the next stage, hence "60 / 100" and not "10 / 50".
    bar->ExperienceGained(15);
    EXPECT_TRUE(bar->fadeBarRoutineRunning);
    bool burst = false, unlockDuringBurst = false;
    // 50 frames are about 0.83 s. Both states are sampled after every frame, because the level-up
    // effect may be on for only part of that time and a check at the end could miss it.
    for (int i = 0; i < 50; ++i) {
        Frame();
        if (bar->effectLevelUp.Get()->activeSelf())
            burst = true;
        unlockDuringBurst = unlockDuringBurst || unlock->content.Get()->activeSelf();
    }
    EXPECT_TRUE(burst);
    EXPECT_EQ(bar->currentProgress.Get()->text, "60 / 100") << "counted to the end";
    EXPECT_FALSE(unlockDuringBurst) << "the popup waits for the level-up and the counting to end";
    EXPECT_FALSE(unlock->shownItem.has_value());
    // The popup opens unlockDelay after the counting. The extra 0.1 s absorbs frame rounding.
    Seconds(bar->unlockDelay + 0.1f);
    EXPECT_FALSE(bar->fadeBarRoutineRunning);
    EXPECT_TRUE(unlock->content.Get()->activeSelf());
    EXPECT_EQ(bar->level.Get()->text, "1");
    EXPECT_EQ(bar->currentProgress.Get()->text, "60 / 100");
    EXPECT_EQ(bar->target, 100);
    ASSERT_TRUE(unlock->shownItem.has_value());
    EXPECT_TRUE(SaveManager::ItemUnlocked(unlock->shownItem->itemId));
    EXPECT_FALSE(em->GetItemUnlocked().has_value()) << "the presented item left the queue";
}

// The second gain arrives one frame into the first count. Both must add up to 10 + 10 = 20 instead
// of the second restarting or replacing the first. Unlike the test above, this one keeps the
// loaded stages.
TEST_F(ExperienceBarTest, AGainWhileCountingMovesTheEndOnly)
{
    ExperienceBar* bar = nullptr;
    Open("Bar", [&](Scene& scene) {
        GameObject& canvas = Widgets::MakeCanvas(scene, "Canvas", 0);
        bar = &ExperienceBar::Build(&canvas.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, 800.0f);
    });
    bar->SetupBarPrevVal(0);
    bar->ExperienceGained(10);
    Frame();
    bar->ExperienceGained(10);
    Seconds(1.5f);
    EXPECT_EQ(bar->amountDone, 20);
    EXPECT_EQ(bar->currentProgress.Get()->text, "20 / 50");
}

TEST_F(ExperienceBarTest, UnlockPanelOpensItsWayBackAfterTwoSecondsWithItsSounds)
{
    UnlockPanel* unlock = nullptr;
    Open("Unlock", [&](Scene& scene) { unlock = &UnlockPanel::Build(&Widgets::MakeCanvas(scene, "Canvas", 0).transform()); });
    bool closed = false;
    // The callback is expected to run on HidePanel, which the end of the test checks.
    unlock->ShowPanel(content.items[8], [&] { closed = true; });
    EXPECT_TRUE(unlock->content.Get()->activeSelf());
    EXPECT_FALSE(unlock->backPanel.Get()->activeSelf());
    // The checks bracket each event, in time since ShowPanel: the chest sound falls between 0.5
    // and 0.7 s, the back panel appears between 1.9 and 2.1 s, and the item's own sound has played
    // once by 2.3 s.
    Seconds(0.5f);
    EXPECT_EQ(SoundCount("ChestUnlock"), 0);
    Seconds(0.2f);
    EXPECT_EQ(SoundCount("ChestUnlock"), 1);
    Seconds(1.2f);
    EXPECT_FALSE(unlock->backPanel.Get()->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(unlock->backPanel.Get()->activeSelf());
    Seconds(0.2f);
    // The expected sound follows the type of the loaded item, so the test holds whether that item
    // is a ship or a suit.
    const std::string itemSound = content.items[8].type == ItemType::Ship ? "EquipShipSound" : "EquipSuitSound";
    EXPECT_EQ(SoundCount(itemSound), 1);
    unlock->HidePanel();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(unlock->content.Get()->activeSelf());
}
