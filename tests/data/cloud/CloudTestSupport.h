// Test support for the cloud flows: the real server on a loopback port with its own database,
// a development issuer key pair the server trusts, "devices" (a data folder and a device id
// each), and the frame pump that lets the asynchronous calls finish.
#pragma once
#include "platform/cloud/CloudSettings.h"
#include "platform/cloud/PlayFabModels.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace cloudtest {

// Runs frames (with a short sleep, so worker threads answer) until `done` or `seconds` pass.
bool PumpUntil(const std::function<bool()>& done, double seconds = 30.0);
// Runs frames until no backend call is pending.
bool PumpIdle(double seconds = 30.0);

// An RSA key pair written as PEM files for the development issuer.
struct DevKey {
    std::string privatePem;
    std::string publicPem;
};
DevKey MakeDevKey(const std::string& folder);

class CloudServer {
public:
    static constexpr const char* Issuer = "https://dev-issuer.cubehoard.test";
    // `extra` members are merged into the server settings (e.g. ticketLifetimeSeconds).
    explicit CloudServer(const nlohmann::json& extra = nlohmann::json::object());
    support::ServerProcess& process() { return *server; }
    // Client settings for this server (with the development issuer configured).
    CloudSettings ClientSettings() const;

private:
    support::TempDir dir;
    DevKey key;
    std::unique_ptr<support::ServerProcess> server;
};

// Moves the game to another "device": a new data folder and device id, no record, no session.
void SwitchDevice(const std::string& dataFolder);

// The start-up sequence's backend steps: the record, a login when needed, friends, the merge.
// Answers whether the merge succeeded; `failCode` gets the error code otherwise.
bool StartUp(int* failCode = nullptr);
// The transition scene's backend steps: log in without a session, then upload.
void Transition();

// The cloud's copy of the session's own user data and statistics, read through the client.
std::map<std::string, PlayFab::UserDataRecord> CloudData();
std::map<std::string, int> CloudStatistics();

// The Apple button's flow: link the development identity to the open account, or (when
// another account has it) switch this device to that account. `switched` tells which.
void ConnectApple(bool* switched = nullptr);

}  // namespace cloudtest
