// Nothing a player earned is lost between devices, logins and accounts, against the real server:
// a fresh record adopted by an account far ahead at a transition, a second device uploading
// while behind, an Apple sign-in that switches accounts (and stays chosen after a restart), a
// login that leaves an account's unsynced progress behind, and random sequences of plays,
// logins, switches and restarts on two devices.
#include "data/cloud/CloudMerge.h"
#include "data/cloud/PlayFabBackend.h"
#include "data/cloud/PlayFabLogin.h"
#include "data/store/AsideRecords.h"
#include "data/store/RecordMerge.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/cloud/SignInWithApple.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Device.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/Prefs.h"
#include "progression/LevelManager.h"
#include "tests/data/cloud/CloudTestSupport.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>

using namespace PlayFab;
using cloudtest::PumpIdle;

namespace {

class CloudProgressKeptFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Reset();
        SaveManager::Reset();
        PlayFabClientAPI::Reset();
        SignInWithApple::SetProvider(nullptr);
        // The service's own default: the last statistic written wins, so a device that uploads
        // a worse result after a better one must not do so.
        server = std::make_unique<cloudtest::CloudServer>(nlohmann::json{{"statisticAggregation", {{"*", "Last"}}}});
        PlayFabSettings::Use(server->ClientSettings());
        SaveManager::SetBackend(std::make_unique<PlayFabBackend>());
        SceneManager::RegisterScene("Start", [this](Scene&) { ++startLoads; });
        cloudtest::SwitchDevice(deviceA.path());
    }
    void TearDown() override
    {
        PumpIdle();
        PlayFabClientAPI::Reset();
        SaveManager::Reset();
        SaveLoad::current.reset();
        Engine::Reset();
    }

    // Moves to `device` with the given device id (a reinstall keeps the id, a new device not).
    static void UseDevice(const support::TempDir& device, const std::string& deviceId)
    {
        cloudtest::SwitchDevice(device.path());
        std::ofstream(device.File("device-id"), std::ios::trunc) << deviceId;
        Device::Reset();
        ASSERT_EQ(Device::UniqueIdentifier(), deviceId);
    }

    // The game started again on the same device: memory and session gone, files kept.
    static void Restart()
    {
        PlayFabClientAPI::ForgetAllCredentials();
        PlayFabLogin::Reset();
        SaveLoad::current.reset();
        Prefs::Reload();
    }

    // "Start" asked for by a login or switch runs again.
    void RunStartAgain()
    {
        Engine::Tick(1.0f / 60.0f);
        ASSERT_TRUE(cloudtest::StartUp());
    }

    static const Level* FindLevel(int id) { return RecordMerge::FindLevel(*SaveLoad::current, id); }

    support::TempDir deviceA;
    support::TempDir deviceB;
    support::TempDir deviceC;
    std::unique_ptr<cloudtest::CloudServer> server;
    int startLoads = 0;
};

TEST_F(CloudProgressKeptFlowTest, AFreshRecordAdoptedAtATransitionKeepsTheAccountsProgress)
{
    ASSERT_TRUE(cloudtest::StartUp());
    SaveManager::HighestReleasedLevel(203);
    SaveManager::GainCollectionExperience(2500);
    SaveManager::SaveScoreForLevel(101, 2040, std::vector<bool>{true, true, true});
    cloudtest::Transition();
    ASSERT_TRUE(SaveManager::IsInSyncWithCloud());
    const std::string deviceId = Device::UniqueIdentifier();

    // A reinstall played offline first: the record is new, its flags say "in sync".
    UseDevice(deviceB, deviceId);
    SaveManager::CheckSaves();
    SaveManager::SaveScoreForLevel(101, 9000, std::vector<bool>{true, false, false});
    SaveManager::HighestReleasedLevel(102);
    SaveManager::GainCollectionExperience(20);
    // The next transition logs in, the account adopts the record, and the upload follows.
    cloudtest::Transition();

    EXPECT_EQ(SaveLoad::current->hrl, 203);
    EXPECT_EQ(SaveLoad::current->exp, 2500);
    EXPECT_EQ(FindLevel(101)->levelData.objectives, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(FindLevel(101)->score, -2040);
    auto cloud = cloudtest::CloudData();
    EXPECT_EQ(cloud["HighestReleasedLevel"].Value, "203");
    EXPECT_EQ(cloud["CollectionExperience"].Value, "2500");
    EXPECT_EQ(cloud["101"].Value, R"({"objectives":[true,true,true]})");
    EXPECT_EQ(cloudtest::CloudStatistics()["101"], -2040);
    EXPECT_TRUE(SaveManager::IsInSyncWithCloud());
}

TEST_F(CloudProgressKeptFlowTest, ADeviceThatFellBehindNeverPutsTheCloudBack)
{
    ASSERT_TRUE(cloudtest::StartUp());
    cloudtest::Transition();
    const std::string deviceId = Device::UniqueIdentifier();
    // Device B on the same account starts, in step with the cloud.
    UseDevice(deviceB, deviceId);
    ASSERT_TRUE(cloudtest::StartUp());
    cloudtest::Transition();

    // Meanwhile device A gets far ahead.
    UseDevice(deviceA, deviceId);
    ASSERT_TRUE(cloudtest::StartUp());
    SaveManager::HighestReleasedLevel(120);
    SaveManager::GainCollectionExperience(900);
    SaveManager::SaveItemUnlocked("astro3");
    SaveManager::SaveCompletedObjective("StarsTotal10");
    SaveManager::UpdateObjectiveData(60, ObjectiveType::CollectStarsTotal);
    SaveManager::SaveScoreForLevel(104, 3000, std::vector<bool>{false, true});
    cloudtest::Transition();

    // Device B, still running on its older record, plays a little and reaches a transition.
    UseDevice(deviceB, deviceId);
    SaveManager::CheckSaves();
    ASSERT_EQ(SaveLoad::current->hrl, 101);
    SaveManager::HighestReleasedLevel(102);
    SaveManager::GainCollectionExperience(10);
    SaveManager::SaveItemUnlocked("ship2");
    SaveManager::UpdateObjectiveData(4, ObjectiveType::CollectStarsTotal);
    SaveManager::SaveScoreForLevel(104, 5000, std::vector<bool>{true, false});
    cloudtest::Transition();

    const GameSave& b = *SaveLoad::current;
    EXPECT_EQ(b.hrl, 120);
    EXPECT_EQ(b.exp, 900);
    EXPECT_TRUE(SaveManager::ItemUnlocked("astro3") && SaveManager::ItemUnlocked("ship2"));
    EXPECT_TRUE(SaveManager::ObjectiveCompleted("StarsTotal10"));
    EXPECT_EQ(b.Objs, (std::vector<ObjectiveStruct>{{1, 60}}));
    EXPECT_EQ(FindLevel(104)->levelData.objectives, (std::vector<bool>{true, true}));
    EXPECT_EQ(FindLevel(104)->score, -3000);
    auto cloud = cloudtest::CloudData();
    EXPECT_EQ(cloud["HighestReleasedLevel"].Value, "120");
    EXPECT_EQ(cloud["CollectionExperience"].Value, "900");
    EXPECT_EQ(cloud["104"].Value, R"({"objectives":[true,true]})");
    EXPECT_NE(cloud["UnlockedItems"].Value.find("astro3"), std::string::npos);
    EXPECT_NE(cloud["UnlockedItems"].Value.find("ship2"), std::string::npos);
    EXPECT_EQ(cloudtest::CloudStatistics()["104"], -3000);
}

TEST_F(CloudProgressKeptFlowTest, AnAppleSwitchUploadsWhatItLeavesAndTheChosenAccountStaysAfterARestart)
{
    // Account A with the Apple identity.
    ASSERT_TRUE(cloudtest::StartUp());
    const std::string accountA = *PlayFabLogin::PlayFabId();
    SaveManager::SaveScoreForLevel(101, 3045, std::vector<bool>{true, false, false});
    cloudtest::Transition();
    cloudtest::ConnectApple();

    // Device B plays on its own account, then signs in with Apple before any transition.
    UseDevice(deviceB, "deb1ce0b0000000b");
    ASSERT_TRUE(cloudtest::StartUp());
    const std::string accountB = *PlayFabLogin::PlayFabId();
    SaveManager::SaveScoreForLevel(110, 1000, std::vector<bool>{true});
    bool switched = false;
    cloudtest::ConnectApple(&switched);
    ASSERT_TRUE(switched);
    EXPECT_EQ(*PlayFabLogin::PlayFabId(), accountA);
    EXPECT_EQ(startLoads, 1);
    RunStartAgain();
    EXPECT_EQ(SaveLoad::current->playerId, accountA);
    ASSERT_NE(FindLevel(101), nullptr);

    // Restarts sign in with Apple again, so the device stays on account A and keeps its record.
    for (int restart = 0; restart < 2; ++restart) {
        Restart();
        ASSERT_TRUE(cloudtest::StartUp());
        EXPECT_EQ(*PlayFabLogin::PlayFabId(), accountA);
        EXPECT_EQ(SaveLoad::current->playerId, accountA);
        ASSERT_NE(FindLevel(101), nullptr);
        EXPECT_EQ(FindLevel(101)->score, -3045);
    }
    EXPECT_EQ(startLoads, 1);

    // Level 110 reached account B's cloud copy before the switch.
    Restart();
    UseDevice(deviceC, "deb1ce0b0000000b");
    ASSERT_TRUE(cloudtest::StartUp());
    ASSERT_EQ(*PlayFabLogin::PlayFabId(), accountB);
    EXPECT_EQ(cloudtest::CloudStatistics()["110"], -1000);
    EXPECT_EQ(cloudtest::CloudData().count("110"), 1u);
}

TEST_F(CloudProgressKeptFlowTest, ProgressOfAnAccountALoginLeavesBehindIsKeptAsideAndComesBack)
{
    // Account B lives on another device.
    UseDevice(deviceB, "deb1ce0b0000000b");
    ASSERT_TRUE(cloudtest::StartUp());
    cloudtest::Transition();

    // Account A on this device, with the Apple identity, then progress not uploaded yet.
    UseDevice(deviceA, "deb1ce0a0000000a");
    ASSERT_TRUE(cloudtest::StartUp());
    const std::string accountA = *PlayFabLogin::PlayFabId();
    cloudtest::Transition();
    cloudtest::ConnectApple();
    SaveManager::SaveScoreForLevel(107, 4010, std::vector<bool>{true, true});
    SaveManager::GainCollectionExperience(77);
    const GameSave earned = *SaveLoad::current;

    // A device restore brings account B's device id: the login reaches B, A's record gives way.
    Restart();
    std::ofstream(deviceA.File("device-id"), std::ios::trunc) << "deb1ce0b0000000b";
    Device::Reset();
    ASSERT_TRUE(cloudtest::StartUp());
    EXPECT_EQ(startLoads, 1);
    EXPECT_TRUE(FileIO::Exists(AsideRecords::PathFor(accountA)));
    RunStartAgain();
    EXPECT_EQ(FindLevel(107), nullptr) << "B's record is B's own";

    // Signing in with Apple returns to A: the kept record is merged back and goes up.
    bool switched = false;
    cloudtest::ConnectApple(&switched);
    ASSERT_TRUE(switched);
    RunStartAgain();
    std::string missing;
    EXPECT_TRUE(RecordMerge::HoldsAllOf(*SaveLoad::current, earned, &missing)) << missing;
    EXPECT_FALSE(FileIO::Exists(AsideRecords::PathFor(accountA)));
    cloudtest::Transition();
    EXPECT_TRUE(SaveManager::IsInSyncWithCloud());
    EXPECT_EQ(cloudtest::CloudStatistics()["107"], -4010);
    EXPECT_EQ(cloudtest::CloudData()["CollectionExperience"].Value, "77");
}

// Random sequences on two devices: device A on the account with the Apple identity, device B
// first on its own account until, at a random moment, the player signs in with Apple there and
// switches it to A's account. Plays (results, medals, levels, experience, items, objectives),
// transitions, lost sessions, restarts and changes between the devices come in random order.
// A device never loses what its record held (across the switch: what B's own account earned
// stays in that account); in the end both devices, and a third one that only downloads, hold
// everything earned on A's account, and B's own account holds what B earned before the switch.
class RandomSequences : public CloudProgressKeptFlowTest, public ::testing::WithParamInterface<int> {
protected:
    // One won level with its side effects, as the level and the menus make them.
    void Play(std::mt19937& random)
    {
        auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; };
        auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        static const std::vector<std::string> items = {"astro2", "astro3", "astro4", "ship2", "ship3", "ship4"};
        static const std::vector<std::string> objectives = {"StarsTotal10", "MedalsTotal10", "StarsTotal50"};
        const std::vector<int> released = CloudMerge::LevelKeysUpTo(SaveManager::HighestReleasedLevel());
        const int level = released[static_cast<size_t>(pick(0, static_cast<int>(released.size()) - 1))];
        std::vector<bool> medals = {chance(40), chance(40), chance(40)};
        if (std::optional<std::vector<bool>> won = SaveManager::GetObjectiveResultsForLevel(level))
            for (size_t i = 0; i < medals.size() && i < won->size(); ++i)
                medals[i] = medals[i] || (*won)[i];
        SaveManager::SaveScoreForLevel(level, pick(1, 9) * 1000 + pick(0, 120), medals);
        if (level == SaveManager::HighestReleasedLevel() && chance(70) && level < 520) {
            SaveManager::HighestReleasedLevel(LevelManager::NextLevelId(level));
            (void)SaveLoad::Save();
        }
        SaveManager::GainCollectionExperience(pick(5, 60));
        if (chance(20))
            SaveManager::SaveItemUnlocked(items[static_cast<size_t>(pick(0, 5))]);
        if (chance(15))
            SaveManager::SaveCompletedObjective(objectives[static_cast<size_t>(pick(0, 2))]);
        int stars = 0;
        for (const ObjectiveStruct& total : SaveLoad::current->Objs.value_or(std::vector<ObjectiveStruct>{}))
            if (total.key == static_cast<int>(ObjectiveType::CollectStarsTotal))
                stars = total.currentValue;
        SaveManager::UpdateObjectiveData(stars + pick(0, 6), ObjectiveType::CollectStarsTotal);
    }
};

TEST_P(RandomSequences, RandomPlaysLoginsSwitchesAndRestartsOnTwoDevicesLoseNothing)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const support::TempDir* devices[] = {&deviceA, &deviceB};
    const std::string ids[] = {"a11ce0000000000a", "b0b0000000000000b"};
    GameSave held[2];    // what each device's record held last
    GameSave earned;     // everything earned on A's account, on either device
    GameSave earnedByB;  // what device B earned on its own account before it switched
    bool switched = false;
    int active = 0;

    UseDevice(deviceA, ids[0]);
    ASSERT_TRUE(cloudtest::StartUp());
    cloudtest::Transition();
    cloudtest::ConnectApple();
    const std::string accountA = *PlayFabLogin::PlayFabId();
    held[0] = earned = *SaveLoad::current;
    UseDevice(deviceB, ids[1]);
    ASSERT_TRUE(cloudtest::StartUp());
    held[1] = earnedByB = *SaveLoad::current;
    active = 1;

    auto switchB = [&] {
        // The link needs a session (without one the button only comes back).
        if (!PlayFabClientAPI::IsClientLoggedIn())
            cloudtest::Transition();
        bool done = false;
        cloudtest::ConnectApple(&done);
        ASSERT_TRUE(done);
        RunStartAgain();
        ASSERT_EQ(*PlayFabLogin::PlayFabId(), accountA);
        switched = true;
        held[1] = *SaveLoad::current;
    };
    for (int step = 0; step < 80; ++step) {
        const int op = pick(0, 99);
        if (op < 45) {
            Play(random);
            RecordMerge::MergeRecords(active == 1 && !switched ? earnedByB : earned, *SaveLoad::current);
        } else if (op < 62) {
            cloudtest::Transition();
        } else if (op < 67) {
            PlayFabClientAPI::ForgetAllCredentials();  // the session is lost; the next transition logs in
        } else if (op < 77) {
            Restart();
            UseDevice(*devices[active], ids[active]);
            ASSERT_TRUE(cloudtest::StartUp());
        } else if (op < 83 && active == 1 && !switched) {
            switchB();
            continue;
        } else {
            // The player picks up the other device, which was running (no start-up) or restarts.
            active = 1 - active;
            Restart();
            UseDevice(*devices[active], ids[active]);
            if (pick(1, 100) <= 40)
                ASSERT_TRUE(cloudtest::StartUp());
            else
                SaveManager::CheckSaves();
        }
        std::string missing;
        ASSERT_TRUE(RecordMerge::HoldsAllOf(*SaveLoad::current, held[active], &missing))
            << "step " << step << ", device " << active << " lost " << missing;
        held[active] = *SaveLoad::current;
    }
    if (!switched) {
        Restart();
        UseDevice(deviceB, ids[1]);
        ASSERT_TRUE(cloudtest::StartUp());
        switchB();
    }

    // Both devices reach the cloud (twice round, so each sees what the other uploaded).
    for (int round = 0; round < 2; ++round) {
        for (int d = 0; d < 2; ++d) {
            Restart();
            UseDevice(*devices[d], ids[d]);
            ASSERT_TRUE(cloudtest::StartUp());
            cloudtest::Transition();
        }
    }
    for (int d = 0; d < 2; ++d) {
        Restart();
        UseDevice(*devices[d], ids[d]);
        ASSERT_TRUE(cloudtest::StartUp());
        EXPECT_EQ(*PlayFabLogin::PlayFabId(), accountA);
        std::string missing;
        EXPECT_TRUE(RecordMerge::HoldsAllOf(*SaveLoad::current, earned, &missing)) << "device " << d << " lacks " << missing;
    }
    // A new device on A's account holds it all from the cloud alone, and so does one on B's own.
    const struct {
        const char* id;
        const GameSave* want;
    } fresh[] = {{"a11ce0000000000a", &earned}, {"b0b0000000000000b", &earnedByB}};
    for (const auto& device : fresh) {
        support::TempDir folder;
        Restart();
        cloudtest::SwitchDevice(folder.path());
        std::ofstream(folder.File("device-id"), std::ios::trunc) << device.id;
        Device::Reset();
        ASSERT_TRUE(cloudtest::StartUp());
        std::string missing;
        EXPECT_TRUE(RecordMerge::HoldsAllOf(*SaveLoad::current, *device.want, &missing))
            << device.id << "'s account lacks " << missing;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, RandomSequences, ::testing::Range(0, 3));

}  // namespace
