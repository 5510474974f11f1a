// The store's leaderboard, friends and picture operations: each reaches the installed online
// side with its arguments and brings its answer back, the offline stand-in answers as without a
// session, and the store's reset makes the online side forget its state without unplugging it.
#include "data/store/SaveManager.h"

#include "tests/data/store/SaveManagerFixture.h"

#include <string>
#include <vector>

using storetest::StoreTest;

namespace {

// Notes every call and answers with what the test gave it.
class RecordingOnline : public SaveManagerOnline {
public:
    // calls is a reference to the fixture's list, so the test can read the notes without going
    // through the recorder.
    explicit RecordingOnline(std::vector<std::string>& calls) : calls(calls) {}
    void GetBestResultAtLevel(int levelId, BestCallback success) override
    {
        calls.push_back("best " + std::to_string(levelId));
        // The callback runs before this returns, so a test can check its answers right after the
        // call.
        success(entry);
    }
    void GetBestResultAtLevelFriend(int levelId, BestCallback success) override
    {
        calls.push_back("best friend " + std::to_string(levelId));
        success(entry);
    }
    void UpdateFriendPlacementList() override { calls.push_back("friends"); }
    // Not noted in calls. The pointer leads into this object and is valid only as long as the
    // recorder lives.
    const std::vector<FriendsPlacement>* FriendsPlacementList() const override { return &friends; }
    PictureTexture GetPlayerImageFromCache(const std::string& imageUrl) override
    {
        calls.push_back("get " + imageUrl);
        return picture;
    }
    void AddImageToCache(const std::string& imageUrl, PictureTexture texture) override
    {
        // Compares the shared pointers, so same means the very texture object came through, not an
        // equal one.
        calls.push_back("add " + imageUrl + (texture == picture ? " (same)" : " (other)"));
    }
    void Reset() override { calls.push_back("reset"); }

    std::vector<std::string>& calls;
    BestEntry entry;
    std::vector<FriendsPlacement> friends{{113, {}}};
    PictureTexture picture = std::make_shared<const UITexture>();
};

class StoreOnlineTest : public StoreTest {
protected:
    void TearDown() override
    {
        // Comes before the base TearDown, whose SaveManager::Reset would otherwise reach the
        // recorder. The store is static and outlives the fixture, so a recorder left installed
        // would hold a reference to a destroyed calls list.
        SaveManager::SetOnline(nullptr);
        StoreTest::TearDown();
    }
    RecordingOnline& Install()
    {
        auto online = std::make_unique<RecordingOnline>(calls);
        // Taken before the move empties the pointer. Ownership goes to the store, and the
        // reference holds until SetOnline puts something else in place.
        RecordingOnline& ref = *online;
        SaveManager::SetOnline(std::move(online));
        return ref;
    }
    std::vector<std::string> calls;
};

TEST_F(StoreOnlineTest, EachOperationReachesTheOnlineSideAndBringsItsAnswerBack)
{
    RecordingOnline& online = Install();
    PlayFab::PlayerLeaderboardEntry best;
    best.PlayFabId = "A1";
    best.StatValue = -12034;
    // Setting this after Install works because the store owns the same object that online refers
    // to.
    online.entry = best;

    std::vector<std::string> answers;
    auto note = [&answers](const SaveManagerOnline::BestEntry& e) { answers.push_back(e ? e->PlayFabId : "none"); };
    // Different level numbers, 203 here and 417 for friends, would reveal a mix-up of the two
    // requests.
    SaveManager::GetBestResultAtLevel(203, note);
    SaveManager::GetBestResultAtLevelFriend(417, note);
    SaveManager::UpdateFriendPlacementList();
    const std::vector<FriendsPlacement>* friends = SaveManager::FriendsPlacementList();
    const PictureTexture cached = SaveManager::GetPlayerImageFromCache("https://p.example/1.png");
    SaveManager::AddImageToCache("https://p.example/2.png", online.picture);

    EXPECT_EQ(calls, (std::vector<std::string>{"best 203", "best friend 417", "friends", "get https://p.example/1.png",
                                               "add https://p.example/2.png (same)"}));
    EXPECT_EQ(answers, (std::vector<std::string>{"A1", "A1"}));
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->front().highestLevel, 113);
    EXPECT_EQ(cached, online.picture);
}

TEST_F(StoreOnlineTest, TheResetMakesTheOnlineSideForgetAndKeepsItInstalled)
{
    RecordingOnline& online = Install();
    // Both times are moved off their start value, so that finding time_point::min() afterwards
    // proves the reset did it.
    SaveManager::nextUpdateTimeFriends = std::chrono::system_clock::now();
    SaveManager::cacheTime = std::chrono::system_clock::now();
    SaveManager::Reset();
    EXPECT_EQ(calls, std::vector<std::string>{"reset"});
    EXPECT_EQ(&SaveManager::Online(), &online) << "the wiring outlives a new run's reset";
    EXPECT_EQ(SaveManager::nextUpdateTimeFriends, std::chrono::system_clock::time_point::min());
    EXPECT_EQ(SaveManager::cacheTime, std::chrono::system_clock::time_point::min());
}

TEST_F(StoreOnlineTest, OfflineTheBestEntriesAnswerAtOnceWithNothingAndNothingIsKept)
{
    SaveManager::SetOnline(nullptr);
    int answers = 0;
    auto none = [&answers](const SaveManagerOnline::BestEntry& e) {
        EXPECT_FALSE(e.has_value());
        ++answers;
    };
    SaveManager::GetBestResultAtLevel(101, none);
    SaveManager::GetBestResultAtLevelFriend(101, none);
    EXPECT_EQ(answers, 2) << "called back this frame, so the panels keep their defaults";
    SaveManager::GetBestResultAtLevel(101, nullptr);  // no callback: nothing to call
    SaveManager::UpdateFriendPlacementList();
    // Offline the list is null, not empty.
    EXPECT_EQ(SaveManager::FriendsPlacementList(), nullptr);
    SaveManager::AddImageToCache("https://p.example/1.png", std::make_shared<const UITexture>());
    EXPECT_EQ(SaveManager::GetPlayerImageFromCache("https://p.example/1.png"), nullptr);
    SaveManager::Reset();
}

}  // namespace
