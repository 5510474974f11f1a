// The level selection's carousel and maps beyond what ScreensTest covers: the planet cards'
// scale by distance from the middle of the screen, and friends' avatars on the level buttons
// (placement by the friend's highest level, three at most per button, pictures from the cache).
#include "UiFixtures.h"
#include "data/cloud/FriendsPlacement.h"
#include "data/cloud/PictureCache.h"
#include "platform/core/Log.h"
#include "ui/LevelPanelBlock.h"
#include "ui/LevelPanelButton.h"
#include "ui/LevelScroller.h"
#include "ui/LevelSelectionPlanet.h"
#include "ui/MenuPlanetSizer.h"
#include "ui/MenuScene.h"
#include "ui/Widgets.h"

#include <cmath>

using uifixtures::UiTest;

// Pins the curve of the planet cards: full size within the margin, a straight fall to 0.4 on
// either side, and no smaller than that however far away.
TEST(MenuPlanetSizer, ScalesByDistanceFromTheMiddleDownToFourTenths)
{
    // A 960-pixel-high window: the middle at 480, full size within 40 pixels of it.
    const struct {
        // The two sides fall over different lengths. Below the middle the scale runs from 1 at 440
        // to 0.4 at 0, so halfway, at 220, it is 0.7. Above, it runs from 1 at 520 to 0.4 at 1040,
        // with 0.7 at 780. Values beyond either end stay at 0.4.
        float y, scale;
    } cases[] = {
        {480.0f, 1.0f}, {440.0f, 1.0f}, {220.0f, 0.7f},  {0.0f, 0.4f},    {-300.0f, 0.4f},
        {520.0f, 1.0f}, {780.0f, 0.7f}, {1040.0f, 0.4f}, {1600.0f, 0.4f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MenuPlanetSizer::ScaleAt(c.y, 480.0f, 40.0f), c.scale, 1e-4f) << "y " << c.y;
    // The glasses variant measures depth from zero and takes no window. It is the same in both
    // directions, passes 0.7 at 2.85 and stops at 0.4.
    EXPECT_NEAR(MenuPlanetSizer::GlassesScaleAt(0.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(MenuPlanetSizer::GlassesScaleAt(2.85f), MenuPlanetSizer::GlassesScaleAt(-2.85f), 1e-6f) << "depth either way";
    EXPECT_NEAR(MenuPlanetSizer::GlassesScaleAt(2.85f), 0.7f, 1e-3f);
    EXPECT_NEAR(MenuPlanetSizer::GlassesScaleAt(-10.0f), 0.4f, 1e-4f);
    // With middle and margin both 0 there is no length to divide by. The result must still be the
    // smallest scale; a NaN would fail the comparison.
    EXPECT_NEAR(MenuPlanetSizer::ScaleAt(100.0f, 0.0f, 0.0f), 0.4f, 1e-4f) << "a window without height";
}

class LevelSelectionTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        PictureCache::Reset();
        PictureCache::GetPlayerImageFromCache("");  // the cache's twelve hours start at its first use
        friends.clear();
        // The hook returns the address of the member and not a copy, so a test may change friends
        // while the menu is open and the next opening of a map reads the change.
        LevelPanelBlock::friendPlacements = [this] { return &friends; };
    }
    void TearDown() override
    {
        // The hook from SetUp holds a pointer to this fixture, so the real source must be back
        // before the fixture is destroyed.
        LevelPanelBlock::friendPlacements = [] { return FriendsProgress::FriendsPlacementList(); };
        PictureCache::Reset();
        UiTest::TearDown();
    }
    void OpenMenu()
    {
        Open(MenuScene::name, [](Scene& scene) { MenuScene::Build(scene); });
        Frame();
    }
    void AddFriend(int highestLevel, const std::string& avatar)
    {
        FriendsPlacement f;
        f.highestLevel = highestLevel;
        f.info.FriendPlayFabId = "F" + std::to_string(friends.size());
        if (!avatar.empty()) {
            // A profile is made only when there is an address, so an empty avatar stands for a
            // friend with no profile at all.
            f.info.Profile.emplace();
            f.info.Profile->AvatarUrl = avatar;
        }
        friends.push_back(f);
    }
    static PictureTexture Picture()
    {
        auto t = std::make_shared<UITexture>();
        t->width = t->height = 2;
        // Two by two pixels of four bytes make 16, all at full value.
        t->pixels.assign(16, 255);
        return t;
    }
    LevelPanelBlock* OpenMap(int planet)
    {
        // planet * 100 + 1 is the id of the planet's first level, 201 for planet 2, and is used to
        // find its block.
        LevelPanel::Instance()->ShowSelectedPlanet(LevelManager::GetMissionBlockByLevelId(planet * 100 + 1), planet);
        Frame();
        return FindObjectOfType<LevelPanelBlock>(true);
    }
    static int Shown(const LevelPanelButton& b)
    {
        int n = 0;
        // Asks each holder for its own flag and not for that of its parents, so the count holds
        // even while the map is hidden.
        for (const Ref<GameObject>& f : b.friendImages)
            n += f.Get()->activeSelf() ? 1 : 0;
        return n;
    }
    static Image* PictureOf(const LevelPanelButton& b, int holder)
    {
        GameObject* g = Widgets::FindChild(*b.friendImages[static_cast<size_t>(holder)].Get(), "Picture");
        return g != nullptr ? g->GetComponent<Image>() : nullptr;
    }
    std::vector<FriendsPlacement> friends;
};

TEST_F(LevelSelectionTest, TheFocusedCardIsFullSizeAndItsNeighboursShrinkAlike)
{
    LevelManager::HighestLevel(305);
    OpenMenu();
    // Gives the scroller time to come to rest on planet 3, the planet of level 305, before the
    // scales are read.
    Seconds(1.0f);
    LevelScroller* scroller = LevelScroller::instance.Get();
    ASSERT_EQ(scroller->GetFocuseId(), 3);
    // Planets count from 1 and the scroller's objects from 0.
    auto scaleOf = [&](int planet) { return scroller->objects[static_cast<size_t>(planet - 1)].Get()->transform().localScale.x; };
    EXPECT_NEAR(scaleOf(3), 1.0f, 0.02f);
    EXPECT_LT(scaleOf(2), 0.9f);
    EXPECT_GT(scaleOf(2), MenuPlanetSizer::smallest);
    EXPECT_NEAR(scaleOf(2), scaleOf(4), 0.06f) << "the cards above and below";
    EXPECT_LE(scaleOf(1), scaleOf(2));
}

TEST_F(LevelSelectionTest, AFriendShowsOnTheButtonOfTheirHighestLevelThreeAtMost)
{
    LevelManager::HighestLevel(305);
    const char* urls[] = {"https://pictures.example/a.png", "https://pictures.example/b.png", "https://pictures.example/c.png",
                          "https://pictures.example/d.png"};
    // The pictures are cached before the menu opens, so placing the friends needs no network.
    for (const char* u : urls)
        PictureCache::AddImageToCache(u, Picture());
    for (const char* u : urls)
        AddFriend(207, u);
    AddFriend(204, "");                                // no picture address
    AddFriend(103, "https://pictures.example/a.png");  // another planet
    AddFriend(200, "https://pictures.example/a.png");  // not a level
    AddFriend(299, "https://pictures.example/a.png");  // past the map's buttons
    OpenMenu();
    LevelPanelBlock* map = OpenMap(2);
    ASSERT_NE(map, nullptr);
    for (int day = 1; day <= 20; ++day)
        EXPECT_EQ(Shown(*map->buttons[static_cast<size_t>(day - 1)].Get()), day == 7 ? 3 : 0) << "day " << day;
    LevelPanelButton& seven = *map->buttons[6].Get();
    EXPECT_EQ(seven.friendsDisplayedCounter, 3) << "the fourth friend is not shown";
    for (int i = 0; i < 3; ++i) {
        Image* picture = PictureOf(seven, i);
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture->sprite.texture, nullptr) << "holder " << i << " shows the cached picture";
    }

    // Opening the map again places the same three, not three more.
    LevelPanel::Instance()->SwitchToPlanetLevelMenu();
    map = OpenMap(2);
    EXPECT_EQ(Shown(*map->buttons[6].Get()), 3);
    // The counter has to start over with each opening. If it went on from 3, the second opening
    // would find no free holder or count past three.
    EXPECT_EQ(map->buttons[6].Get()->friendsDisplayedCounter, 3);
}

TEST_F(LevelSelectionTest, FriendsAheadOfThePlayerSitOnLockedButtonsAndDoNotPileUp)
{
    LevelManager::HighestLevel(203);
    PictureCache::AddImageToCache("https://pictures.example/a.png", Picture());
    // The player has reached 203, so button 12 is locked for them while the friend stands there.
    AddFriend(212, "https://pictures.example/a.png");
    OpenMenu();
    // One friend over four openings: a holder left on from the opening before would make the count
    // 2 by the second round.
    for (int opening = 0; opening < 4; ++opening) {
        LevelPanelBlock* map = OpenMap(2);
        LevelPanelButton& twelve = *map->buttons[11].Get();
        EXPECT_FALSE(twelve.button.Get()->interactable);
        EXPECT_EQ(Shown(twelve), 1) << "opening " << opening;
        LevelPanel::Instance()->SwitchToPlanetLevelMenu();
    }
}

TEST_F(LevelSelectionTest, APictureThatCannotBeFetchedLeavesTheSilhouetteNotAnEarlierFaceAndSaysWhy)
{
    PictureCache::AddImageToCache("https://pictures.example/a.png", Picture());
    AddFriend(102, "https://pictures.example/a.png");
    OpenMenu();
    LevelPanelBlock* map = OpenMap(1);
    ASSERT_NE(PictureOf(*map->buttons[1].Get(), 0)->sprite.texture, nullptr);

    // The friend's address changed by the next opening and no longer leads to a picture.
    LogCapture log;
    // Changes the list the hook points to; the friend stays on 102 and only the address differs.
    // The holder still has the earlier picture in it at this moment.
    friends[0].info.Profile->AvatarUrl = "file:///etc/passwd";
    LevelPanel::Instance()->SwitchToPlanetLevelMenu();
    map = OpenMap(1);
    LevelPanelButton& two = *map->buttons[1].Get();
    ASSERT_EQ(Shown(two), 1);
    GameObject& holder = *two.friendImages[0].Get();
    EXPECT_TRUE(holder.transform().GetChild(0)->gameObject().activeSelf()) << "the display is back";
    EXPECT_FALSE(holder.transform().GetChild(1)->gameObject().activeSelf()) << "the loading mark is gone";
    EXPECT_EQ(PictureOf(two, 0)->sprite.texture, nullptr) << "not the earlier friend's face";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "file:///etc/passwd"));
    // The one entry is the picture added at the start.
    EXPECT_EQ(PictureCache::Count(), 1u) << "nothing cached for the refused address";
}
