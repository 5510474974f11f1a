// Cloud flow test support; see CloudTestSupport.h.
#include "tests/data/cloud/CloudTestSupport.h"

#include "data/cloud/FriendsPlacement.h"
#include "data/cloud/PlayFabLogin.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/cloud/SignInWithApple.h"
#include "platform/core/Engine.h"
#include "platform/services/Device.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <thread>

namespace cloudtest {

// Drives the cloud flow tests: it starts a server with a fresh signing key, builds matching client
// settings, and plays the game's start-up, transition and Apple sign-in step by step. Requests
// answer through callbacks that run while the engine ticks, so each step sets a flag in its
// callbacks and leaves the waiting to PumpUntil. That loop tests the condition before the deadline
// and before each tick, so a condition that already holds costs no tick, and false means that the
// time ran out.
bool PumpUntil(const std::function<bool()>& done, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Engine::Tick(1.0f / 60.0f);
        // The pause leaves the server process time to answer. A tick counts as a sixtieth of a
        // second but follows after about a millisecond, so engine time runs ahead of the clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool PumpIdle(double seconds)
{
    return PumpUntil([] { return PlayFab::PlayFabClientAPI::PendingCalls() == 0; }, seconds);
}

DevKey MakeDevKey(const std::string& folder)
{
    // A new key pair for each server. The server gets the public file to check tokens with, the
    // client the private one to sign them.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    DevKey files{folder + "/dev-issuer-private.pem", folder + "/dev-issuer-public.pem"};
    FILE* priv = std::fopen(files.privatePem.c_str(), "w");
    PEM_write_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(priv);
    FILE* pub = std::fopen(files.publicPem.c_str(), "w");
    PEM_write_PUBKEY(pub, key);
    std::fclose(pub);
    EVP_PKEY_free(key);
    return files;
}

CloudServer::CloudServer(const nlohmann::json& extra)
{
    key = MakeDevKey(dir.path());
    nlohmann::json settings = {
        {"statisticAggregation", {{"*", "Max"}}},
        {"openIdConnections",
         nlohmann::json::array({{{"connectionId", "com.cubehoard.game"},
                                 {"issuer", Issuer},
                                 {"audience", "com.cubehoard.game"},
                                 {"keys", nlohmann::json::array({{{"kid", "dev-1"}, {"pemFile", key.publicPem}}})}}})}};
    // A patch adds or replaces single keys, so {"ticketLifetimeSeconds": 1} leaves the defaults in
    // place. An array in the patch replaces the whole array, and null removes the key.
    settings.merge_patch(extra);
    server = std::make_unique<support::ServerProcess>(dir.File("cloud.db"), settings.dump());
}

CloudSettings CloudServer::ClientSettings() const
{
    CloudSettings settings;
    settings.titleId = support::ServerProcess::TitleId;
    settings.backendUrl = "http://127.0.0.1:" + std::to_string(server->port());
    settings.requestTimeoutSeconds = 10.0f;
    // Issuer, audience and key id must equal those in the server's connection above, or its tokens
    // would not match that connection.
    settings.devIssuer.issuer = Issuer;
    settings.devIssuer.audience = "com.cubehoard.game";
    settings.devIssuer.keyId = "dev-1";
    settings.devIssuer.privateKeyFile = key.privatePem;
    // The same subject on each device, which is what lets a second device meet the identity that
    // the first one has linked.
    settings.devIssuer.subject = "apple-player-1";
    return settings;
}

void SwitchDevice(const std::string& dataFolder)
{
    // The path is set first, because the device id and the preferences are read anew from the
    // folder it names.
    DataFolder::SetPath(dataFolder);
    Device::Reset();
    Prefs::Reload();
    SaveLoad::current.reset();
    PlayFab::PlayFabClientAPI::ForgetAllCredentials();
    PlayFabLogin::Reset();
    FriendsProgress::Reset();
    // The earliest possible time, so the former device's waiting interval does not hold back the
    // new player's first friends refresh.
    SaveManager::nextUpdateTimeFriends = std::chrono::system_clock::time_point::min();
}

bool StartUp(int* failCode)
{
    SaveManager::CheckSaves();
    if (!PlayFab::PlayFabClientAPI::IsClientLoggedIn() || PlayFabLogin::ForceRelogin()) {
        bool loginDone = false;
        // The callback also runs after a login that failed, so loginDone means just that the
        // attempt is over. A failed login shows in the refresh below.
        PlayFabLogin::Login([&loginDone] { loginDone = true; });
        if (!PumpUntil([&] { return loginDone; }))
            return false;
    }
    // A login that found the record belonging to another account asks for "Start" again.
    PumpIdle();
    FriendsProgress::UpdateFriendPlacementList();
    // Kept apart from ok, so that a failed refresh ends the wait early and still returns false, as
    // does one that never answers.
    bool ended = false;
    bool ok = false;
    SaveManager::GetStatisticsData(
        [&] {
            ended = true;
            ok = true;
        },
        [&](const BackendError& error) {
            ended = true;
            if (failCode != nullptr)
                *failCode = error.code;
        });
    PumpUntil([&] { return ended; });
    PumpIdle();
    return ok;
}

void Transition()
{
    // A lost session is renewed before the upload. Nothing is returned, so callers check
    // IsInSyncWithCloud afterwards.
    if (PlayFab::PlayFabClientAPI::IsClientLoggedIn()) {
        SaveManager::SyncPlayFab();
    } else {
        bool loginDone = false;
        PlayFabLogin::Login([&loginDone] { loginDone = true; });
        PumpUntil([&] { return loginDone; });
        SaveManager::SyncPlayFab();
    }
    FriendsProgress::UpdateFriendPlacementList();
    PumpIdle();
}

std::map<std::string, PlayFab::UserDataRecord> CloudData()
{
    std::map<std::string, PlayFab::UserDataRecord> data;
    bool done = false;
    PlayFab::PlayFabClientAPI::GetUserData(
        {},
        [&](const PlayFab::GetUserDataResult& r) {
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
    PlayFab::PlayFabClientAPI::GetPlayerStatistics(
        {},
        [&](const PlayFab::GetPlayerStatisticsResult& r) {
            for (const PlayFab::StatisticValue& s : r.Statistics)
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

void ConnectApple(bool* switched)
{
    bool done = false;
    if (switched != nullptr)
        *switched = false;
    SignInWithApple::Login([&](const AppleUserInfo& user) {
        ASSERT_FALSE(user.idToken.empty()) << user.error;
        const std::string token = user.idToken;
        // The token is copied into the error callback, since the local variable is gone by the
        // time the answer comes. The other captures live in ConnectApple, which is still waiting.
        PlayFabLogin::LinkOpenId(
            token, Device::ApplicationIdentifier(), [&] { done = true; },
            [&, token](const PlayFabError& error) {
                // 1184 means here that another account has the identity, the one refusal that
                // leads to a switch. A failed ASSERT leaves just this callback, so done stays
                // false and the wait below fails too.
                ASSERT_EQ(error.code(), 1184) << error.GenerateErrorReport();
                PlayFabLogin::SwitchToOpenIdAccount(
                    token,
                    [&] {
                        if (switched != nullptr)
                            *switched = true;
                        done = true;
                    },
                    [&] { done = true; });
            },
            false);
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    PumpIdle();
}

}  // namespace cloudtest
