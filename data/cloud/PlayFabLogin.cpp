// The login flows; see PlayFabLogin.h.
#include "data/cloud/PlayFabLogin.h"

#include "data/store/SaveManager.h"
#include "platform/cloud/SignInWithApple.h"
#include "platform/cloud/SocialPlatform.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Device.h"
#include "platform/storage/Prefs.h"

using namespace PlayFab;

namespace {
// The title id every login and link call carries, from the game's settings.
std::string TitleId() { return PlayFabSettings::Current().titleId; }

// The sign-in the player chose on this device, a preference ("apple" or absent). It names the
// way to sign in, never a token or an account.
constexpr const char* chosenSignInKey = "signIn";
}  // namespace

bool PlayFabLogin::AppleAccountChosen() { return Prefs::GetString(chosenSignInKey) == "apple"; }

void PlayFabLogin::Login(Action feedback) { LoginNormal(std::move(feedback)); }

void PlayFabLogin::LoginNormal(Action feedback)
{
    // After the player switched to an Apple account here, the device's own id would lead to the
    // account left behind (and replace this record with its own): sign in with Apple again.
    if (AppleAccountChosen()) {
        LoginChosenApple(std::move(feedback));
        return;
    }
    Log::Info("normal login");
    SocialPlatform::Authenticate([feedback = std::move(feedback)](bool authenticated) {
        Log::Info(std::string("auth done result ") + (authenticated ? "True" : "False"));
        if (authenticated) {
            Log::Info("Google login");
            LoginWithGoogleAccountRequest request;
            request.TitleId = TitleId();
            request.ServerAuthCode = SocialPlatform::GetServerAuthCode();
            request.CreateAccount = true;
            PlayFabClientAPI::LoginWithGoogleAccount(
                request,
                [feedback](const LoginResult& result) {
                    UpdateDisplayName();
                    CheckWithLocalSave(result);
                    OnLoginSuccess(result, feedback);
                },
                [feedback](const PlayFabError& error) { OnLoginFailure(error, feedback); });
            return;
        }
        LoginWithAndroidDeviceIDRequest request;
        request.TitleId = TitleId();
        request.AndroidDeviceId = Device::UniqueIdentifier();
        request.CreateAccount = true;
        PlayFabClientAPI::LoginWithAndroidDeviceID(
            request,
            [feedback](const LoginResult& result) {
                CheckWithLocalSave(result);
                OnLoginSuccess(result, feedback);
            },
            [feedback](const PlayFabError& error) { OnLoginFailure(error, feedback); });
    });
}

void PlayFabLogin::LoginChosenApple(Action feedback)
{
    Log::Info("apple login");
    SignInWithApple::Login([feedback = std::move(feedback)](const AppleUserInfo& user) {
        if (user.idToken.empty()) {
            // Without the chosen account the game plays offline on its record; a later
            // transition tries again.
            Log::Warning("Sign in with Apple gave no identity (" + user.error + "); playing offline");
            if (feedback)
                feedback();
            return;
        }
        LoginWithOpenIdConnectRequest request;
        request.TitleId = TitleId();
        request.ConnectionId = Device::ApplicationIdentifier();
        request.IdToken = user.idToken;
        PlayFabClientAPI::LoginWithOpenIdConnect(
            request,
            [feedback](const LoginResult& result) {
                CheckWithLocalSave(result);
                OnLoginSuccess(result, feedback);
            },
            [feedback](const PlayFabError& error) { OnLoginFailure(error, feedback); });
    });
}

void PlayFabLogin::SwitchToOpenIdAccount(const std::string& token, Action switched, Action failed)
{
    // Whatever the account being left has not uploaded yet goes up while its session is open.
    SaveManager::Backend().SyncThen([token, switched, failed] {
        LoginOpenId(
            token,
            [switched] {
                Prefs::SetString(chosenSignInKey, "apple");
                SaveManager::DeleteLocalSave();
                SceneManager::LoadScene("Start");
                if (switched)
                    switched();
            },
            failed);
    });
}

void PlayFabLogin::OnLoginSuccess(const LoginResult& result, Action feedback)
{
    if (result.EntityToken.has_value() && result.EntityToken->Entity.has_value()) {
        entityId = result.EntityToken->Entity->Id;
        entityType = result.EntityToken->Entity->Type;
    }
    playFabId = result.PlayFabId;
    forceRelogin = false;
    Log::Info("Loged in");
    if (feedback)
        feedback();
}

void PlayFabLogin::OnLoginFailure(const PlayFabError& error, Action feedback)
{
    Log::Warning("Something went wrong with your first API call.  :(");
    Log::Error("Here's some debug information:");
    Log::Error(error.GenerateErrorReport());
    if (feedback)
        feedback();
}

void PlayFabLogin::CheckWithLocalSave(const LoginResult& result)
{
    if (!SaveManager::CheckSavesLoaded())
        return;
    if (result.NewlyCreated || !SaveManager::CheckSavesPlayerClaimed()) {
        SaveManager::OverwriteSaveWithNewId(result.PlayFabId);
        return;
    }
    if (!SaveManager::CheckSavesCurrentPlayerLoaded(result.PlayFabId)) {
        SaveManager::DeleteLocalSave();
        SceneManager::LoadScene("Start");
    }
}

void PlayFabLogin::UnlinkDevice()
{
    PlayFabClientAPI::UnlinkAndroidDeviceID(
        {}, [](const EmptyResult&) {}, [](const PlayFabError&) {});
}

void PlayFabLogin::LoginOpenId(const std::string& token, Action feedback, Action failFeedback)
{
    Log::Info("apple account login playfab");
    LoginWithOpenIdConnectRequest request;
    request.TitleId = TitleId();
    request.ConnectionId = Device::ApplicationIdentifier();
    request.IdToken = token;
    PlayFabClientAPI::LoginWithOpenIdConnect(
        request, [feedback](const LoginResult& result) { OnLoginSuccess(result, feedback); },
        [failFeedback](const PlayFabError& error) {
            Log::Error(error.GenerateErrorReport());
            if (failFeedback)
                failFeedback();
            OnLoginFailure(error, nullptr);
        });
}

void PlayFabLogin::LinkOpenId(const std::string& token, const std::string& serviceUsed, Action Sucess,
                              std::function<void(const PlayFabError&)> Error, bool force)
{
    LinkOpenIdConnectRequest request;
    request.ConnectionId = serviceUsed;
    request.IdToken = token;
    request.ForceLink = force;
    PlayFabClientAPI::LinkOpenIdConnect(
        request,
        [Sucess](const EmptyResult&) {
            // The device id stays linked: the silent login at the next start uses it, and
            // without it that login would create a new account and move the record there,
            // leaving the Apple-linked account behind.
            if (Sucess)
                Sucess();
        },
        [Error](const PlayFabError& error) {
            if (Error)
                Error(error);
        });
}

std::string PlayFabLogin::DisplayNameFrom(const std::string& userName)
{
    const size_t space = userName.find(' ');
    if (space == std::string::npos || space == 0)
        return userName;
    return userName.substr(0, space);
}

void PlayFabLogin::UpdateDisplayName()
{
    // Best effort: a name the service refuses changes nothing else.
    try {
        if (!SocialPlatform::IsAuthenticated())
            return;
        const std::optional<std::string> name = SocialPlatform::UserName();
        if (!name.has_value() || name->empty())
            return;
        UpdateUserTitleDisplayNameRequest request;
        request.DisplayName = DisplayNameFrom(*name);
        PlayFabClientAPI::UpdateUserTitleDisplayName(
            request, [](const UpdateUserTitleDisplayNameResult&) {}, [](const PlayFabError&) {});
    } catch (...) {
    }
}

void PlayFabLogin::Reset()
{
    playFabId.reset();
    entityId.reset();
    entityType.reset();
    forceRelogin = false;
}
