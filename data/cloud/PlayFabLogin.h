// The backend login state and the sign-in flows: the silent login at start-up and on scene
// transitions (the social platform when it signs in, otherwise the device id; both create the
// account on first use), reconciling the save file with the account, and the Apple identity
// login and link. Every flow's feedback runs once when the attempt has ended, failed or not.
#pragma once
#include "platform/cloud/PlayFabClientAPI.h"

#include <functional>
#include <optional>
#include <string>

class PlayFabLogin {
public:
    using Action = std::function<void()>;

    static const std::optional<std::string>& PlayFabId() { return playFabId; }
    static const std::optional<std::string>& EntityId() { return entityId; }
    static const std::optional<std::string>& EntityType() { return entityType; }
    static bool ForceRelogin() { return forceRelogin; }
    static void ForceRelogin(bool value) { forceRelogin = value; }

    static void Login(Action feedback);
    static void LoginNormal(Action feedback);
    static void OnLoginSuccess(const PlayFab::LoginResult& result, Action feedback);
    static void OnLoginFailure(const PlayFabError& error, Action feedback);
    // Adopts the local record for the account, or discards it and restarts at "Start" when it
    // belongs to another account.
    static void CheckWithLocalSave(const PlayFab::LoginResult& result);
    // Unlinks the device id from the account (both outcomes ignored); the link flow keeps it.
    static void UnlinkDevice();
    static void LoginOpenId(const std::string& token, Action feedback, Action failFeedback);
    static void LinkOpenId(const std::string& token, const std::string& serviceUsed, Action Sucess,
                           std::function<void(const PlayFabError&)> Error, bool force);
    // The account of an Apple identity takes over this device: the open account's pending
    // progress is uploaded first (and kept aside if that fails), then the login; once it
    // succeeds the local record is replaced, "Start" runs for the new account and `switched`
    // runs. The account stays chosen across restarts: the silent login signs in with Apple
    // from then on. `failed` runs when the login fails (the record is untouched).
    static void SwitchToOpenIdAccount(const std::string& token, Action switched, Action failed);
    // True once the player chose an account by signing in with Apple on this device.
    static bool AppleAccountChosen();

    // The name sent as the title display name: cut before the first space unless it leads.
    static std::string DisplayNameFrom(const std::string& userName);

    // Forgets the login state (a new run; tests).
    static void Reset();

private:
    static void UpdateDisplayName();
    static void LoginChosenApple(Action feedback);
    static inline std::optional<std::string> playFabId;
    static inline std::optional<std::string> entityId;
    static inline std::optional<std::string> entityType;
    static inline bool forceRelogin = false;
};
