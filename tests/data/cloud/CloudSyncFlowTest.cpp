// Login and synchronisation against the real server: first login claims the record, a second
// device on the same account gets the progress, pending local changes win the merge and go up
// at the next transition, uploads in packages of ten, statistics keep the best result.
#include "data/cloud/PlayFabBackend.h"
#include "data/cloud/PlayFabLogin.h"
#include "data/store/RecordMerge.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/cloud/SignInWithApple.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Device.h"
#include "tests/data/cloud/CloudTestSupport.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace PlayFab;
using cloudtest::PumpIdle;
using cloudtest::PumpUntil;

namespace {

// Follows a player's record between the device and a real server process through login, merge and
// upload. Each test begins on device A without a session: StartUp logs in and merges the cloud's
// copy into the local record, changes are made through SaveManager, and Transition uploads what is
// pending. The local side is then checked in SaveLoad::current and its synced flags, the remote
// side by reading it back with CloudData and CloudStatistics. Results are stored as negative
// numbers, so the server's rule of keeping the maximum keeps the lowest score.
class CloudSyncFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Reset();
        SaveManager::Reset();
        PlayFabClientAPI::Reset();
        // The provider is static and would otherwise carry over from an earlier test in the same
        // process.
        SignInWithApple::SetProvider(nullptr);
        server = std::make_unique<cloudtest::CloudServer>(ServerSettings());
        PlayFabSettings::Use(server->ClientSettings());
        SaveManager::SetBackend(std::make_unique<PlayFabBackend>());
        SceneManager::RegisterScene("Start", [this](Scene&) { ++startLoads; });
        // Comes last, so that each test starts with an empty data folder, no credentials and no
        // record in memory.
        cloudtest::SwitchDevice(deviceA.path());
    }
    void TearDown() override
    {
        // Pending calls are drained while the server and the record still exist; only then is the
        // state they may write to reset.
        PumpIdle();
        PlayFabClientAPI::Reset();
        SaveManager::Reset();
        SaveLoad::current.reset();
        Engine::Reset();
    }
    // An empty object changes nothing when it is merged over CloudServer's defaults.
    virtual nlohmann::json ServerSettings() const { return nlohmann::json::object(); }

    // The cloud's copy of the player's own user data, read through the client.
    std::map<std::string, UserDataRecord> CloudData(const std::optional<std::string>& playFabId = std::nullopt)
    {
        std::map<std::string, UserDataRecord> data;
        bool done = false;
        GetUserDataRequest request;
        // Without an id the request is for the signed-in player's own data. With another player's
        // id the answer holds just what that player has made public.
        request.PlayFabId = playFabId;
        PlayFabClientAPI::GetUserData(
            request,
            [&](const GetUserDataResult& r) {
                // The answer is copied out because the callback gets it by reference. After an
                // error the map stays empty, and the failure is already recorded.
                data = r.Data;
                done = true;
            },
            [&](const PlayFabError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                done = true;
            });
        PumpUntil([&] { return done; });
        return data;
    }

    std::map<std::string, int> CloudStatistics()
    {
        std::map<std::string, int> stats;
        bool done = false;
        PlayFabClientAPI::GetPlayerStatistics(
            {},
            [&](const GetPlayerStatisticsResult& r) {
                for (const StatisticValue& s : r.Statistics)
                    stats[s.StatisticName] = s.Value;
                done = true;
            },
            [&](const PlayFabError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                done = true;
            });
        PumpUntil([&] { return done; });
        return stats;
    }

    // The Apple button's flow: link the development identity, or switch to the account that has it.
    void ConnectApple() { cloudtest::ConnectApple(); }

    // Gives nullptr when the record has no such level. The pointer leads into the current record,
    // so it must not be used any more after SaveLoad::current has been reset.
    static const Level* FindLevel(int id) { return RecordMerge::FindLevel(*SaveLoad::current, id); }

    support::TempDir deviceA;
    support::TempDir deviceB;
    std::unique_ptr<cloudtest::CloudServer> server;
    int startLoads = 0;
};

TEST_F(CloudSyncFlowTest, FirstLoginCreatesTheAccountAndClaimsTheLocalRecord)
{
    // Played before any login, so the record exists locally under the id "empty" and the login has
    // something to claim.
    SaveManager::CheckSaves();
    SaveManager::SaveScoreForLevel(101, 3045, std::vector<bool>{true, false, false});
    ASSERT_EQ(SaveLoad::current->playerId, std::string("empty"));

    ASSERT_TRUE(cloudtest::StartUp());

    ASSERT_TRUE(PlayFabLogin::PlayFabId().has_value());
    EXPECT_TRUE(PlayFabClientAPI::IsClientLoggedIn());
    EXPECT_EQ(PlayFabLogin::EntityType(), std::string("title_player_account"));
    EXPECT_EQ(SaveLoad::current->playerId, PlayFabLogin::PlayFabId());
    // The claim is on disk, not only in memory.
    SaveLoad::current.reset();
    // With the copy in memory dropped, the id compared next can only come from the file.
    ASSERT_TRUE(SaveLoad::Load());
    EXPECT_EQ(SaveLoad::current->playerId, PlayFabLogin::PlayFabId());
    // The fresh account had nothing: the whole record goes up at the next transition.
    EXPECT_FALSE(SaveManager::IsInSyncWithCloud());
    cloudtest::Transition();
    EXPECT_TRUE(SaveManager::IsInSyncWithCloud());
    auto cloud = CloudData();
    // A level is split in the cloud: the user data holds its objectives, while the result goes
    // into the statistic of the same name, as 3045 with its sign turned.
    EXPECT_EQ(cloud["101"].Value, R"({"objectives":[true,false,false]})");
    EXPECT_EQ(cloud["HighestReleasedLevelPublic"].Permission, UserDataPermission::Public);
    EXPECT_EQ(cloud["CharId"].Permission, UserDataPermission::Private);
    EXPECT_EQ(CloudStatistics()["101"], -3045);
    // Claiming an unowned record is no change of account, so "Start" must not be loaded again.
    EXPECT_EQ(startLoads, 0);
}

TEST_F(CloudSyncFlowTest, SecondDeviceOnTheSameAccountDownloadsAndMerges)
{
    // Device A: progress, uploaded, and the Apple identity linked to its account.
    ASSERT_TRUE(cloudtest::StartUp());
    const std::string accountA = *PlayFabLogin::PlayFabId();
    SaveManager::SaveScoreForLevel(101, 3045, std::vector<bool>{true, false, false});
    SaveManager::SaveScoreForLevel(102, 7010, std::vector<bool>{false, true});
    SaveManager::HighestReleasedLevel(103);
    SaveManager::SetSelectedCharId("astro3");
    SaveManager::GainCollectionExperience(250);
    SaveManager::SaveItemUnlocked("astro3");
    cloudtest::Transition();
    ASSERT_TRUE(SaveManager::IsInSyncWithCloud());
    // The identity is still free, so it is simply linked and the player stays on the same account.
    ConnectApple();
    EXPECT_EQ(*PlayFabLogin::PlayFabId(), accountA);

    // Device B: its own device account first, then Apple switches it to A's account.
    cloudtest::SwitchDevice(deviceB.path());
    ASSERT_TRUE(cloudtest::StartUp());
    ASSERT_NE(*PlayFabLogin::PlayFabId(), accountA);
    // Never uploaded, because no Transition follows before the switch. It shows that progress of
    // the account left behind is not mixed into the other one.
    SaveManager::SaveScoreForLevel(110, 1000, std::vector<bool>{true});  // B's own, on the account left behind
    // The identity already belongs to A's account, so the link is refused and ConnectApple
    // switches to that account, which asks for "Start".
    ConnectApple();
    EXPECT_EQ(*PlayFabLogin::PlayFabId(), accountA);
    EXPECT_EQ(startLoads, 1);
    Engine::Tick(1.0f / 60.0f);  // "Start" runs again for the new account
    ASSERT_TRUE(cloudtest::StartUp());

    const GameSave& merged = *SaveLoad::current;
    EXPECT_EQ(merged.playerId, accountA);
    EXPECT_EQ(merged.hrl, 103);
    EXPECT_EQ(merged.acs, std::string("astro3"));
    EXPECT_EQ(merged.exp, 250);
    ASSERT_NE(FindLevel(101), nullptr);
    EXPECT_EQ(FindLevel(101)->score, -3045);
    EXPECT_EQ(FindLevel(101)->levelData.objectives, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(FindLevel(102)->score, -7010);
    // B's level 110 went with B's record. Had the merge started from that record, it would turn up
    // in A's progress.
    EXPECT_EQ(FindLevel(110), nullptr);
    EXPECT_TRUE(SaveManager::ItemUnlocked("astro3"));
    // The merged highest level differs from the fresh record's, so it goes up again once.
    EXPECT_FALSE(SaveLoad::current->highestLevelSynced);
    cloudtest::Transition();
    EXPECT_TRUE(SaveManager::IsInSyncWithCloud());
}

TEST_F(CloudSyncFlowTest, AfterLinkingAppleTheNextStartStillReachesTheSameAccount)
{
    ASSERT_TRUE(cloudtest::StartUp());
    const std::string account = *PlayFabLogin::PlayFabId();
    SaveManager::SaveScoreForLevel(101, 3045, std::vector<bool>{true});
    cloudtest::Transition();
    ConnectApple();
    ASSERT_EQ(*PlayFabLogin::PlayFabId(), account);

    // The game is started again on the same device: a new silent login.
    PlayFabClientAPI::ForgetAllCredentials();
    PlayFabLogin::Reset();
    SaveLoad::current.reset();
    ASSERT_TRUE(cloudtest::StartUp());
    EXPECT_EQ(*PlayFabLogin::PlayFabId(), account);
    EXPECT_EQ(SaveLoad::current->playerId, account);
    EXPECT_EQ(startLoads, 0);
}

TEST_F(CloudSyncFlowTest, SameDeviceIdInASecondDataFolderAdoptsTheCloudProgress)
{
    ASSERT_TRUE(cloudtest::StartUp());
    SaveManager::SaveScoreForLevel(101, 2005, std::vector<bool>{true});
    SaveManager::SetSelectedShipId("ship2");
    cloudtest::Transition();
    // Read before the switch, since afterwards the identifier comes from the other folder.
    const std::string deviceId = Device::UniqueIdentifier();
    const std::string account = *PlayFabLogin::PlayFabId();

    // A reinstall: same device id, nothing else.
    cloudtest::SwitchDevice(deviceB.path());
    // Has to be written after SwitchDevice has reset the device and before anything asks for the
    // identifier. The stream is a temporary, so the file is closed at the end of this statement
    // and the next line can read it.
    std::ofstream(deviceB.File("device-id")) << deviceId;
    ASSERT_EQ(Device::UniqueIdentifier(), deviceId);
    ASSERT_TRUE(cloudtest::StartUp());
    EXPECT_EQ(*PlayFabLogin::PlayFabId(), account);
    EXPECT_EQ(SaveLoad::current->playerId, account);
    EXPECT_EQ(SaveLoad::current->ass, std::string("ship2"));
    ASSERT_NE(FindLevel(101), nullptr);
    EXPECT_EQ(FindLevel(101)->score, -2005);
}

TEST_F(CloudSyncFlowTest, PendingLocalChangesSurviveTheMergeAndUploadAtTheNextTransition)
{
    ASSERT_TRUE(cloudtest::StartUp());
    SaveManager::SetSelectedCharId("astro2");
    SaveManager::SaveScoreForLevel(101, 5000, std::vector<bool>{false, false});
    cloudtest::Transition();

    // Offline changes on the same device, then a new start-up merges the cloud copy.
    SaveManager::SetSelectedCharId("astro5");
    SaveManager::SaveScoreForLevel(101, 4000, std::vector<bool>{true, true});
    // Dropping just the credentials makes StartUp log in and merge again, while the record with
    // its pending changes stays in memory.
    PlayFabClientAPI::ForgetAllCredentials();
    ASSERT_TRUE(cloudtest::StartUp());
    EXPECT_EQ(SaveLoad::current->acs, std::string("astro5"));
    EXPECT_EQ(FindLevel(101)->score, -4000);
    EXPECT_EQ(FindLevel(101)->levelData.objectives, (std::vector<bool>{true, true}));
    EXPECT_FALSE(SaveManager::IsInSyncWithCloud());

    cloudtest::Transition();
    EXPECT_TRUE(SaveManager::IsInSyncWithCloud());
    auto cloud = CloudData();
    EXPECT_EQ(cloud["CharId"].Value, "astro5");
    EXPECT_EQ(cloud["101"].Value, R"({"objectives":[true,true]})");
    EXPECT_EQ(CloudStatistics()["101"], -4000);
}

TEST_F(CloudSyncFlowTest, AChangeMadeWhileAnUploadIsOnItsWayIsNotLost)
{
    ASSERT_TRUE(cloudtest::StartUp());
    // Gets the fresh record's first full upload out of the way, so that the two changes below are
    // what the next upload carries.
    cloudtest::Transition();
    SaveManager::SetSelectedCharId("astro2");
    SaveManager::SaveScoreForLevel(101, 5000, std::vector<bool>{false});
    // The upload is sent once the merge before it has answered.
    LogCapture log;
    // Called directly, because Transition would pump until the answers are in and leave no moment
    // for a change in between.
    SaveManager::SyncPlayFab();
    // The log line marks the upload as sent. PumpUntil tests its condition before each tick, so it
    // returns without another tick that could already deliver the answers.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("Sync Level data amount"); }));
    // Before the answers: another suit and a better result.
    SaveManager::SetSelectedCharId("astro3");
    SaveManager::SaveScoreForLevel(101, 4000, std::vector<bool>{true});
    ASSERT_TRUE(PumpIdle());
    // The answer confirms "astro2" and 5000, not what the record holds by now. If it marked the
    // fields as synced all the same, "astro3" and 4000 would never go up.
    EXPECT_FALSE(SaveLoad::current->charSkinSynced);
    EXPECT_FALSE(FindLevel(101)->syncedData);
    EXPECT_FALSE(FindLevel(101)->syncedStat);
    EXPECT_EQ(CloudData()["CharId"].Value, "astro2");

    cloudtest::Transition();
    EXPECT_TRUE(SaveManager::IsInSyncWithCloud());
    auto cloud = CloudData();
    EXPECT_EQ(cloud["CharId"].Value, "astro3");
    EXPECT_EQ(cloud["101"].Value, R"({"objectives":[true]})");
    EXPECT_EQ(CloudStatistics()["101"], -4000);
}

TEST_F(CloudSyncFlowTest, UploadsGoInPackagesOfTenEntries)
{
    ASSERT_TRUE(cloudtest::StartUp());
    cloudtest::Transition();  // the fresh account's first full upload
    ASSERT_TRUE(SaveManager::IsInSyncWithCloud());
    // Creates levels 101 to 112 with results from 1005 to 12005, two more than fit into one
    // package.
    for (int day = 1; day <= 12; ++day)
        SaveManager::SaveScoreForLevel(100 + day, 1000 * day + 5, std::vector<bool>{true});
    // A change of each of the seven global fields.
    SaveManager::SetSelectedCharId("astro2");
    SaveManager::SetSelectedShipId("ship2");
    SaveManager::HighestReleasedLevel(113);
    SaveManager::GainCollectionExperience(40);
    SaveManager::UpdateObjectiveData(12, ObjectiveType::CollectStarsTotal);
    SaveManager::SaveCompletedObjective("StarsTotal10");
    SaveManager::SaveItemUnlocked("astro2");

    cloudtest::Transition();
    auto cloud = CloudData();
    int levelKeys = 0;
    for (int day = 1; day <= 12; ++day)
        levelKeys += cloud.count(std::to_string(100 + day)) ? 1 : 0;
    // Only level keys are counted, since the global keys are in the cloud from the first upload
    // already. The seven changed globals go first and leave room for 101, 102 and 103.
    EXPECT_EQ(levelKeys, 3);  // 7 global keys + 3 levels
    // Statistics travel in a package of their own, so ten of the twelve results go up here: 101 to
    // 110 are through and 111 is still waiting.
    EXPECT_EQ(CloudStatistics().size(), 10u);
    EXPECT_TRUE(FindLevel(103)->syncedData);
    EXPECT_FALSE(FindLevel(104)->syncedData);
    EXPECT_FALSE(FindLevel(111)->syncedStat);

    cloudtest::Transition();
    cloud = CloudData();
    levelKeys = 0;
    for (int day = 1; day <= 12; ++day)
        levelKeys += cloud.count(std::to_string(100 + day)) ? 1 : 0;
    // The nine levels and two results left over fit into one more package each, so the second
    // transition finishes the upload.
    EXPECT_EQ(levelKeys, 12);
    EXPECT_EQ(CloudStatistics().size(), 12u);
    EXPECT_TRUE(SaveManager::IsInSyncWithCloud());
}

TEST_F(CloudSyncFlowTest, StatisticsKeepTheBestResultAndTheMergeTakesIt)
{
    ASSERT_TRUE(cloudtest::StartUp());
    SaveManager::SaveScoreForLevel(101, 5040, std::vector<bool>{false});
    cloudtest::Transition();
    SaveManager::SaveScoreForLevel(101, 2010, std::vector<bool>{true});
    cloudtest::Transition();
    // The server keeps the maximum of -5040 and -2010, which is -2010, the better result.
    EXPECT_EQ(CloudStatistics()["101"], -2010);

    // A synchronised local result takes the cloud's, better or worse.
    Level& level = *const_cast<Level*>(FindLevel(101));
    // Written past SaveScoreForLevel, which would mark the result as pending. With syncedStat
    // still true the merge trusts the cloud, so -9999 gives way to -2010.
    level.score = -9999;
    ASSERT_TRUE(level.syncedStat);
    PlayFabClientAPI::ForgetAllCredentials();
    ASSERT_TRUE(cloudtest::StartUp());
    EXPECT_EQ(FindLevel(101)->score, -2010);
    EXPECT_TRUE(FindLevel(101)->syncedStat);
}

TEST_F(CloudSyncFlowTest, ASecondAccountCannotReadTheFirstsPrivateData)
{
    ASSERT_TRUE(cloudtest::StartUp());
    SaveManager::SetSelectedCharId("astro4");
    SaveManager::HighestReleasedLevel(105);
    cloudtest::Transition();
    const std::string accountA = *PlayFabLogin::PlayFabId();

    cloudtest::SwitchDevice(deviceB.path());
    ASSERT_TRUE(cloudtest::StartUp());
    // Asks for A's data while B's account is signed in.
    auto seen = CloudData(accountA);
    EXPECT_EQ(seen.count("CharId"), 0u);
    EXPECT_EQ(seen.count("HighestReleasedLevel"), 0u);
    // The count is checked before the entry is read, because operator[] on a map would create a
    // missing key.
    ASSERT_EQ(seen.count("HighestReleasedLevelPublic"), 1u);
    EXPECT_EQ(seen["HighestReleasedLevelPublic"].Value, "105");
}

// Shortens the session to one second, so that a test can outlive it with a brief sleep.
class CloudExpiryFlowTest : public CloudSyncFlowTest {
protected:
    nlohmann::json ServerSettings() const override { return {{"ticketLifetimeSeconds", 1}}; }
};

TEST_F(CloudExpiryFlowTest, AnExpiredSessionFailsTheRefreshAndALaterLoginOpensANewOne)
{
    ASSERT_TRUE(cloudtest::StartUp());
    const std::string account = *PlayFabLogin::PlayFabId();
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));

    // Stays 0 if the refresh should succeed, so the comparison below fails in that case too.
    int code = 0;
    bool ended = false;
    SaveManager::GetStatisticsData([&] { ended = true; },
                                   [&](const BackendError& e) {
                                       code = e.code;
                                       ended = true;
                                   });
    ASSERT_TRUE(PumpUntil([&] { return ended; }));
    EXPECT_EQ(code, 1074);
    EXPECT_FALSE(PlayFabClientAPI::IsClientLoggedIn());

    // The error was not passed to ErrorMessages here, so the test sets the flag by hand; the login
    // inside StartUp has to clear it again.
    PlayFabLogin::ForceRelogin(true);
    ASSERT_TRUE(cloudtest::StartUp());
    EXPECT_FALSE(PlayFabLogin::ForceRelogin());
    EXPECT_EQ(*PlayFabLogin::PlayFabId(), account);
}

}  // namespace
