// Start-up against a backend that accepts connections and never answers: the login ends with
// the client's time-out, the merge reports success without a session, play goes on offline with
// the local record, and the next transition tries the login again.
#include "data/cloud/PlayFabBackend.h"
#include "data/cloud/PlayFabLogin.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/data/cloud/CloudTestSupport.h"
#include "tests/platform/cloud/CannedServer.h"

#include <gtest/gtest.h>

using namespace PlayFab;

TEST(CloudOfflineFlow, ASilentServerDoesNotHangStartUpAndPlayGoesOnOffline)
{
    Engine::Reset();
    SaveManager::Reset();
    PlayFabClientAPI::Reset();
    support::TempDir device;
    cloudtest::SwitchDevice(device.path());
    cloudtest::CannedServer silent;
    CloudSettings settings;
    settings.backendUrl = silent.url();
    settings.requestTimeoutSeconds = 1.0f;
    PlayFabSettings::Use(settings);
    SaveManager::SetBackend(std::make_unique<PlayFabBackend>());

    LogCapture log;
    int failCode = 0;
    EXPECT_TRUE(cloudtest::StartUp(&failCode));  // the merge "succeeds": no session, nothing to merge
    EXPECT_EQ(failCode, 0);
    EXPECT_FALSE(PlayFabClientAPI::IsClientLoggedIn());
    EXPECT_FALSE(PlayFabLogin::PlayFabId().has_value());
    EXPECT_TRUE(log.Contains("Something went wrong with your first API call.  :("));
    EXPECT_TRUE(log.Contains("ServiceUnavailable (1123)"));

    // Offline play: progress stays local and pending.
    SaveManager::SaveScoreForLevel(101, 3045, std::vector<bool>{true});
    EXPECT_EQ(SaveManager::GetScoreForLevel(101), -3045);
    cloudtest::Transition();  // tries to log in again, times out again, uploads nothing
    EXPECT_EQ(log.Count("normal login"), 2);
    EXPECT_FALSE(SaveManager::IsInSyncWithCloud());
    EXPECT_EQ(SaveLoad::current->playerId, std::string("empty"));

    PlayFabClientAPI::Reset();
    SaveManager::Reset();
    SaveLoad::current.reset();
    Engine::Reset();
}
