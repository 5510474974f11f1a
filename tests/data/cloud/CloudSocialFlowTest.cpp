// Leaderboards, friends and the backend error handling against the real server: the best
// player overall and the best among the player and their friends (the player's own entry too),
// the friends' progress list, and an expired session sending the game back to "Start".
#include "data/cloud/ErrorMessages.h"
#include "data/cloud/ErrorModal.h"
#include "data/cloud/FriendsPlacement.h"
#include "data/cloud/Leaderboard.h"
#include "data/cloud/PlayFabBackend.h"
#include "data/cloud/PlayFabLogin.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/cloud/SocialPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "tests/data/cloud/CloudTestSupport.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace PlayFab;
using cloudtest::PumpIdle;
using cloudtest::PumpUntil;

namespace {

// Runs the game's social and session code against a server process that each test starts for
// itself. SetUp clears the static state of the engine, the save manager and the client, points the
// client at the new server and loads "Start" once. The tests then play as several players in turn,
// one temporary folder per device, and the player signed in last is the one later calls act for.
// Answers arrive while the engine is ticked, so a test pumps after a request before it checks the
// result.
class CloudSocialFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Reset();
        SaveManager::Reset();
        PlayFabClientAPI::Reset();
        // The server has to run before the next line, because the client settings carry its port.
        // ServerSettings is called from SetUp and not from a constructor, so a derived fixture's
        // override takes effect.
        server = std::make_unique<cloudtest::CloudServer>(ServerSettings());
        PlayFabSettings::Use(server->ClientSettings());
        SaveManager::SetBackend(std::make_unique<PlayFabBackend>());
        SceneManager::RegisterScene("Start", [this](Scene&) { ++startLoads; });
        SceneManager::LoadScene("Start");
        // The tick lets the requested load happen before the counter goes back to 0; a first load
        // that came later would be counted as a reload.
        Engine::Tick(1.0f / 60.0f);
        startLoads = 0;
    }
    void TearDown() override
    {
        // Calls still on their way get time to finish before the client, the record and the engine
        // they may touch are reset. The server is a member, so it still runs at this point.
        PumpIdle();
        PlayFabClientAPI::Reset();
        SaveManager::Reset();
        SaveLoad::current.reset();
        Engine::Reset();
    }
    virtual nlohmann::json ServerSettings() const { return {{"contentFolder", "."}}; }

    // A player on a device of their own: a login, a name, results uploaded. Answers the id.
    std::string Player(support::TempDir& device, const std::string& name, std::vector<std::pair<int, int>> results,
                       int highestLevel)
    {
        // Drops the former player's credentials and record, so StartUp logs in with the new
        // folder's device id and reaches a separate account.
        cloudtest::SwitchDevice(device.path());
        EXPECT_TRUE(cloudtest::StartUp());
        if (!name.empty()) {
            bool done = false;
            // Both callbacks set done, so a refused name is reported at once instead of holding
            // the test until the pump times out.
            PlayFabClientAPI::UpdateUserTitleDisplayName(
                {name}, [&](const auto&) { done = true; },
                [&](const PlayFabError& e) {
                    ADD_FAILURE() << e.GenerateErrorReport();
                    done = true;
                });
            PumpUntil([&] { return done; });
        }
        // Results are passed as positive numbers of which the lower is better: 2010 beats 3050.
        // They are saved locally here and uploaded by the Transition below, together with the
        // highest level.
        for (const auto& [level, score] : results)
            SaveManager::SaveScoreForLevel(level, score, std::vector<bool>{true});
        SaveManager::HighestReleasedLevel(highestLevel);
        cloudtest::Transition();
        // The player stays signed in after the return, so whatever the test does next is done in
        // this player's name.
        return *PlayFabLogin::PlayFabId();
    }

    void AddFriend(const std::string& id)
    {
        // The friend is added to the list of whoever is signed in, which is why the friend's
        // account is created first and the player's last.
        bool done = false;
        AddFriendRequest request;
        request.FriendPlayFabId = id;
        PlayFabClientAPI::AddFriend(
            request, [&](const AddFriendResult&) { done = true; },
            [&](const PlayFabError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                done = true;
            });
        PumpUntil([&] { return done; });
    }

    // A leaderboard widget with every text and frame it fills.
    Leaderboard& MakeLeaderboard()
    {
        GameObject& root = GameObject::Create("Leaderboard");
        Leaderboard& board = root.AddComponent<Leaderboard>();
        auto text = [&root](const char* name) {
            return Ref<Text>(GameObject::Create(name, &root.transform()).AddComponent<Text>());
        };
        auto image = [&root](const char* name) {
            return Ref<Image>(GameObject::Create(name, &root.transform()).AddComponent<Image>());
        };
        auto object = [&root](const char* name) { return Ref<GameObject>(GameObject::Create(name, &root.transform())); };
        board.globalName = text("globalName");
        board.globalVal = text("globalVal");
        board.fbName = text("fbName");
        board.fbVal = text("fbVal");
        board.globalImage = image("globalImage");
        board.fbImage = image("fbImage");
        board.contentFacebook = object("contentFacebook");
        // Hidden at the start, so that finding it active later proves that the board itself
        // switched it on.
        board.contentFacebook->SetActive(false);
        board.loadingGlobal = object("loadingGlobal");
        board.imageGlobal = object("imageGlobal");
        board.loadingFriends = object("loadingFriends");
        board.imageFriends = object("imageFriends");
        return board;
    }

    support::TempDir deviceA, deviceB, deviceC, deviceD;
    std::unique_ptr<cloudtest::CloudServer> server;
    int startLoads = 0;
};

TEST_F(CloudSocialFlowTest, LeaderboardsShowTheBestOverallAndTheBestFriendWithTheOwnEntry)
{
    Player(deviceA, "Ayla", {{101, 2010}, {102, 1001}}, 103);              // the best overall, not a friend
    const std::string rook = Player(deviceB, "Rook", {{101, 3050}}, 105);  // the player's friend
    Player(deviceC, "", {{101, 5000}, {102, 1002}}, 102);                  // the player, without a name
    AddFriend(rook);

    // On level 101 the results are 2010, 3050 and 5000. Ayla leads overall and is shown as "2";
    // among the player and their friends Rook's 3050 beats 5000 and is shown as "3".
    Leaderboard& board = MakeLeaderboard();
    board.UpdateLeaderboard(101);
    EXPECT_EQ(board.globalName->text, Leaderboard::noEntriesText);  // until the answers come
    // The overall and the friends' values are awaited together, so the test does not depend on
    // which of them is filled first.
    ASSERT_TRUE(PumpUntil([&] { return board.globalVal->text != "" && board.fbVal->text != ""; }));
    EXPECT_EQ(board.globalName->text, "Ayla");
    EXPECT_EQ(board.globalVal->text, "2");
    EXPECT_TRUE(board.contentFacebook->activeSelf());
    EXPECT_EQ(board.fbName->text, "Rook");
    EXPECT_EQ(board.fbVal->text, "3");
    EXPECT_TRUE(board.imageGlobal->activeSelf());
    EXPECT_FALSE(board.loadingGlobal->activeSelf());

    // Level 102: the player beats the friend; their own entry has no name and reads "you".
    board.UpdateLeaderboard(102);
    // This wait needs UpdateLeaderboard to have emptied both texts. If the values of level 101
    // were still there, it would end before the first tick and the checks would see the old
    // entries.
    ASSERT_TRUE(PumpUntil([&] { return board.fbVal->text != "" && board.globalVal->text != ""; }));
    // Ayla's 1001 beats the player's 1002 by one although both come out as "1", so the name is
    // what tells the two apart. Rook has no result on this level.
    EXPECT_EQ(board.globalName->text, "Ayla");
    EXPECT_EQ(board.fbName->text, "you");
    EXPECT_EQ(board.fbVal->text, "1");
    EXPECT_EQ(board.tmpLevelId, 102);
}

TEST_F(CloudSocialFlowTest, FriendsProgressListsEachFriendsHighestLevelAndRefreshesAtMostEveryTenMinutes)
{
    const std::string rook = Player(deviceA, "Rook", {}, 105);
    const std::string ayla = Player(deviceB, "Ayla", {}, 212);
    Player(deviceC, "", {}, 101);
    AddFriend(rook);
    AddFriend(ayla);
    // The player's last transition refreshed a list without friends; ten minutes later:
    const std::vector<FriendsPlacement>* before = FriendsProgress::FriendsPlacementList();
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->empty());
    // Moving the due time into the past stands for the ten minutes going by; without it the next
    // update would be skipped and the empty list would remain.
    SaveManager::nextUpdateTimeFriends = std::chrono::system_clock::now() - std::chrono::seconds(1);

    FriendsProgress::UpdateFriendPlacementList();
    ASSERT_TRUE(PumpIdle());
    const std::vector<FriendsPlacement>* list = FriendsProgress::FriendsPlacementList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    // Keyed by account id, because the test makes no demand on the order of the list. The player's
    // own level 101 must not appear, hence the size of 2.
    std::map<std::string, int> levels;
    for (const FriendsPlacement& p : *list) {
        levels[p.info.FriendPlayFabId] = p.highestLevel;
        ASSERT_TRUE(p.info.Profile.has_value());
    }
    EXPECT_EQ(levels[rook], 105);
    EXPECT_EQ(levels[ayla], 212);

    // Within the interval nothing is asked: the same list stays.
    FriendsProgress::UpdateFriendPlacementList();
    // Checked without a tick in between, so a request that had been started would still be pending
    // and would show up here.
    EXPECT_EQ(PlayFabClientAPI::PendingCalls(), 0);
    EXPECT_EQ(FriendsProgress::FriendsPlacementList(), list);
}

TEST_F(CloudSocialFlowTest, AGoogleSignInTheServerDoesNotAcceptEndsOfflineWithTheFeedbackOnce)
{
    int names = 0;
    // Replaces the sign-in with one that succeeds and hands out a made-up code. Its answer is
    // posted to the engine, so it arrives at a later tick and not inside the Login call.
    SocialPlatform::Use({[](std::function<void(bool)> done) { Engine::Post([done] { done(true); }); }, [] { return true; },
                         [] { return std::string("auth-code"); },
                         [&names]() -> std::optional<std::string> {
                             ++names;
                             return std::string("Ayla Stone");
                         }});
    cloudtest::SwitchDevice(deviceA.path());
    // Login is called directly here, so the record that StartUp would otherwise prepare has to be
    // set up first; the last check reads its playerId.
    SaveManager::CheckSaves();
    LogCapture log;
    int feedback = 0;
    PlayFabLogin::Login([&] { ++feedback; });
    ASSERT_TRUE(PumpUntil([&] { return feedback > 0; }));
    // Pumping on after the first feedback gives a second one the chance to arrive, without which
    // the count of 1 would prove little.
    PumpIdle();
    // The functions installed above hold a reference to the local names, and TearDown does not
    // remove them, so they are taken out before the test ends.
    SocialPlatform::Use({});
    EXPECT_EQ(feedback, 1);
    EXPECT_TRUE(log.Contains("Google login"));
    EXPECT_TRUE(log.Contains("GoogleOAuthNotConfiguredForTitle (1270)"));
    EXPECT_FALSE(PlayFabClientAPI::IsClientLoggedIn());
    EXPECT_FALSE(PlayFabLogin::PlayFabId().has_value());
    EXPECT_EQ(names, 0);  // the display name is only set after a Google login succeeded
    // "empty" is the id of a record that no account has claimed yet; a failed login must leave it
    // that way.
    EXPECT_EQ(SaveLoad::current->playerId, std::string("empty"));
}

TEST_F(CloudSocialFlowTest, ContentLocationsAndPushRegistrationReachTheServer)
{
    cloudtest::SwitchDevice(deviceA.path());
    ASSERT_TRUE(cloudtest::StartUp());
    LogCapture log;
    std::string url;
    SaveManager::GetBundleDownloadUrl("levels1", [&](const std::string& u) { url = u; });
    SaveManager::RegisterAndroidNotification(std::string("device-token-1"));
    SaveManager::RegisterAndroidNotification(std::nullopt);
    ASSERT_TRUE(PumpUntil([&] { return !url.empty(); }));
    // The push registration has no callback to wait for, so its log line is covered by waiting
    // until no call is pending.
    PumpIdle();
    EXPECT_TRUE(log.Contains("download url: AssetBundles-Master/Android/1.0.0/levels1"));
    EXPECT_NE(url.find("/Content/"), std::string::npos) << url;
    EXPECT_TRUE(log.Contains("Push Registration Successful"));
    EXPECT_TRUE(log.Contains("Push Token was null!"));
}

// Sessions here last one second. The override replaces the base settings instead of adding to
// them, so contentFolder is not set for these tests.
class CloudSessionExpiryTest : public CloudSocialFlowTest {
protected:
    nlohmann::json ServerSettings() const override { return {{"ticketLifetimeSeconds", 1}}; }
};

TEST_F(CloudSessionExpiryTest, AnExpiredSessionForcesARelogInThroughStartWithoutADialog)
{
    GameObject& dialog = GameObject::Create("ErrorModal");
    SceneManager::DontDestroyOnLoad(dialog);  // outlives the reload of "Start"
    ErrorModal& modal = dialog.AddComponent<ErrorModal>();
    modal.contentArea = &GameObject::Create("content", &dialog.transform());
    modal.contentArea->SetActive(false);
    cloudtest::SwitchDevice(deviceA.path());
    ASSERT_TRUE(cloudtest::StartUp());
    const std::string account = *PlayFabLogin::PlayFabId();
    // Well beyond the lifetime of one second, so the ticket from StartUp has run out on the server
    // when the next request is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));

    LogCapture log;
    bool failed = false;
    // The success callback leaves failed untouched: an unexpected success is reported first, and
    // then the wait below fails as well.
    SaveManager::GetStatisticsData([] { ADD_FAILURE() << "refresh succeeded"; },
                                   [&](const BackendError& error) {
                                       ErrorMessages::PlayfabError(error);  // the start-up's refresh failure
                                       failed = true;
                                   });
    ASSERT_TRUE(PumpUntil([&] { return failed; }));
    EXPECT_TRUE(log.Contains("fail not authenticated"));
    EXPECT_TRUE(PlayFabLogin::ForceRelogin());
    EXPECT_FALSE(modal.contentArea->activeSelf());
    // PlayfabError has asked for "Start" while the pump was running; one more tick makes sure that
    // the load has happened before it is counted.
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(startLoads, 1);

    // "Start" runs again: the forced login opens a new session on the same account.
    ASSERT_TRUE(cloudtest::StartUp());
    // The flag has to be cleared by the new login. If it stayed set, StartUp would log in again
    // each time.
    EXPECT_FALSE(PlayFabLogin::ForceRelogin());
    EXPECT_EQ(*PlayFabLogin::PlayFabId(), account);
    EXPECT_TRUE(PlayFabClientAPI::IsClientLoggedIn());
}

}  // namespace
