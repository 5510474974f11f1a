// Experience: the level table, gains that reach the threshold unlocking exactly one locked item
// (saved, queued for presentation), the cached level, and what happens with nothing left to unlock.
#include "progression/ExperienceManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "tests/progression/ProgressionFixture.h"

namespace {

// Experience gains are driven through a real manager and checked in two places: the record read
// back from disk, and the queue of items waiting to be shown. The pool has six items, two of which
// a new record already owns, so four can be unlocked. A test first needs a record, then a level
// worked out from it, then an emptied queue, and only then a gain. PlayerWith does these steps in
// that order, and one manager serves all the cases of a test.
std::vector<OfflineStoreItem> SixItems()
{
    return {
        {ItemType::Suit, "astro1", "Classic Suit", "", ""},   {ItemType::Ship, "ship1", "Old Faithful", "", ""},
        {ItemType::Suit, "astro2", "Lunar Explorer", "", ""}, {ItemType::Ship, "ship2", "Comet", "", ""},
        {ItemType::Suit, "astro3", "Frost Guard", "", ""},    {ItemType::Ship, "ship3", "Ice Breaker", "", ""},
    };
}

class ExperienceManagerTest : public progressiontest::ProgressionTest {
protected:
    ExperienceManager* experience = nullptr;

    void SetUp() override
    {
        progressiontest::ProgressionTest::SetUp();
        // A fixed seed makes the random sequence the same on every run. The tests still avoid
        // naming which item is picked.
        Random::InitState(7);
        experience = &GameObject::Create("Experience").AddComponent<ExperienceManager>();
        // The pool has to be set before the first gain, since unlocks are drawn from it.
        experience->itemsToUnlock = SixItems();
    }

    // A player with `exp` points whose level the manager has already worked out.
    void PlayerWith(int exp)
    {
        // The points are written straight into the record, bypassing ExpGained, so that setting up
        // a case does not count as a gain.
        NewRecord().exp = exp;
        // Forcing the refresh matters when cases share the manager: otherwise the level cached by
        // the previous case would decide when the next gain unlocks.
        experience->GetCurrentExpLevel(true);
        // Each call takes one item off the queue, so the empty body drains whatever an earlier
        // case left and later checks see only their own unlocks.
        while (experience->GetItemUnlocked().has_value()) {
        }
    }
};

TEST_F(ExperienceManagerTest, LevelsFollowTheThresholdTable)
{
    struct LevelCase {
        int exp;
        int level;
    };
    // Thresholds are inclusive: 49 points are still level 0 and 50 are level 1. Level 7 is the
    // highest, so passing 3000 changes nothing.
    const LevelCase cases[] = {{0, 0},    {49, 0},   {50, 1},   {99, 1},   {100, 2},  {299, 2},  {300, 3},
                               {1000, 5}, {2199, 6}, {2200, 7}, {2999, 7}, {3000, 7}, {99999, 7}};
    for (const LevelCase& c : cases)
        EXPECT_EQ(experience->GetExpLevelWithExp(c.exp), c.level) << c.exp;
    // A level's target is where it ends and its previous target is where it begins. Level 1 runs
    // from 50 to 100, and level 0 begins at 0.
    EXPECT_EQ(experience->GetExpTargetAtLevel(0), 50);
    EXPECT_EQ(experience->GetExpTargetAtLevel(7), 3000);
    EXPECT_EQ(experience->GetPrevExpTargetAtLevel(0), 0);
    EXPECT_EQ(experience->GetPrevExpTargetAtLevel(1), 50);
    EXPECT_EQ(experience->GetPrevExpTargetAtLevel(7), 2200);
    EXPECT_EQ(experience->ExpMultiplyRate(), 1);
}

TEST_F(ExperienceManagerTest, AGainReachingTheThresholdUnlocksExactlyOneItem)
{
    struct GainCase {
        const char* name;
        int start;
        int gain;
        int total;
        int unlocks;
        int level;
    };
    // A gain of 300 from 40 gives 340, which passes 50, 100 and 300 and reaches level 3, yet
    // unlocks one item, not three. From 3000 on the level stays 7, but a gain still unlocks.
    const GainCase cases[] = {
        {"below the threshold", 40, 5, 45, 0, 0},
        {"exactly at the threshold", 40, 10, 50, 1, 1},
        {"across several thresholds", 40, 300, 340, 1, 3},
        {"beyond the last threshold", 3000, 5, 3005, 1, 7},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerWith(c.start);
        experience->ExpGained(c.gain);
        const GameSave disk = OnDisk();
        EXPECT_EQ(disk.exp, c.total);
        // The two items a new record owns are taken off, leaving what this gain added.
        EXPECT_EQ(static_cast<int>(disk.iul->size()) - 2, c.unlocks);
        EXPECT_EQ(disk.unlocksSynced, c.unlocks == 0);
        EXPECT_FALSE(disk.collectionExpSynced);
        EXPECT_EQ(experience->GetCurrentExpLevel(false), c.level);
        EXPECT_EQ(experience->GetItemUnlocked().has_value(), c.unlocks == 1);
        // The line above took the one queued item, so this second call shows that no other was
        // queued.
        EXPECT_EQ(experience->GetItemUnlocked(), std::nullopt);
    }
}

TEST_F(ExperienceManagerTest, UnlockedItemsArePresentedInTheOrderTheyWereUnlocked)
{
    // At 3000 points even a gain of 1 unlocks an item, so three gains bring the list from 2 ids to
    // 5.
    PlayerWith(3000);
    experience->ExpGained(1);
    experience->ExpGained(1);
    experience->ExpGained(1);
    const std::vector<std::string> iul = *OnDisk().iul;
    ASSERT_EQ(iul.size(), 5u);
    // Entries 0 and 1 are the items owned from the start. They were never queued, so the
    // comparison begins at 2.
    for (size_t i = 2; i < iul.size(); ++i) {
        std::optional<OfflineStoreItem> item = experience->GetItemUnlocked();
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->itemId, iul[i]);
    }
    EXPECT_EQ(experience->GetItemUnlocked(), std::nullopt);

    // Only locked items are ever picked, and the list keeps the configured order.
    const std::vector<OfflineStoreItem> left = experience->GetUnlockableItems();
    EXPECT_EQ(experience->UnlockableItemsCount(), 1);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(SaveManager::ItemUnlocked(left[0].itemId));
}

TEST_F(ExperienceManagerTest, WithNothingLeftToUnlockTheGainIsStillKept)
{
    PlayerWith(3000);
    // Four gains use up all four locked items and bring the total to 3004, so the gain of 10 that
    // follows ends at 3014.
    for (int i = 0; i < 4; ++i)
        experience->ExpGained(1);
    EXPECT_EQ(experience->UnlockableItemsCount(), 0);
    experience->ExpGained(10);
    EXPECT_EQ(OnDisk().exp, 3014);
    EXPECT_EQ(OnDisk().iul->size(), 6u);
    EXPECT_EQ(experience->UnlockItem(), std::nullopt);
}

TEST_F(ExperienceManagerTest, TheCachedLevelRefreshesOnlyWhenForcedOrAtAThreshold)
{
    PlayerWith(40);
    EXPECT_EQ(experience->GetCurrentExpTarget(), 50);
    Current().exp = 700;  // restored from the cloud, say
    // The record changed behind the manager's back, so the unforced call still gives the level for
    // 40 points. Forcing it finds 700 between 300 and 1000, which is level 4.
    EXPECT_EQ(experience->GetCurrentExpLevel(false), 0);
    EXPECT_EQ(experience->GetCurrentExpLevel(true), 4);
    EXPECT_EQ(experience->GetCurrentExpTarget(), 1000);
}

TEST_F(ExperienceManagerTest, WithoutARecordNothingIsGrantedOrUnlocked)
{
    LogCapture log;
    experience->ExpGained(100);
    EXPECT_EQ(experience->CurrentExp(), 0);
    EXPECT_EQ(experience->GetItemUnlocked(), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no player record"));
    // The refused gain must not create a save file either.
    EXPECT_FALSE(SaveLoad::SaveExist());
}

}  // namespace
