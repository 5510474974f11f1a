// The Apple flow; see AppleConnectButton.h.
#include "data/cloud/AppleConnectButton.h"

#include "data/cloud/LoadingPanel.h"
#include "data/cloud/MenuClickSound.h"
#include "data/cloud/PlayFabLogin.h"
#include "platform/core/Log.h"
#include "platform/services/Device.h"

namespace {
void ShowLoading()
{
    // A scene without a loading panel is allowed: the sign-in then runs with no panel shown.
    if (LoadingPanel* panel = LoadingPanel::Instance())
        panel->Show();
}
void HideLoading()
{
    if (LoadingPanel* panel = LoadingPanel::Instance())
        panel->Hide();
}
}  // namespace

void AppleConnectButton::ButtonClicked()
{
    MenuClickSound::Play();
    Connect();
}

// Each path that ends here must hide the loading panel again, through Restore or Linked, or it
// stays up.
void AppleConnectButton::Connect()
{
    ShowLoading();
    Log::Info("connect with apple");
    // The callbacks run later and may outlive this button, so they hold a Ref and check Get()
    // before touching it.
    Ref<AppleConnectButton> self(this);
    SignInWithApple::Login([self](const AppleUserInfo& user) {
        AppleConnectButton* button = self.Get();
        if (button == nullptr)
            return;
        // An empty token means no sign-in, whatever the error says; with an empty error too, the
        // button comes back without a log line.
        if (user.idToken.empty()) {
            if (!user.error.empty())
                Log::Warning(user.error);
            button->Restore();
            return;
        }
        // Stored before the link request because LinkFailed needs the token again to switch
        // accounts.
        appleUser = user;
        PlayFabLogin::LinkOpenId(
            user.idToken, Device::ApplicationIdentifier(),
            [self] {
                if (AppleConnectButton* b = self.Get())
                    b->Linked();
            },
            [self](const PlayFabError& error) {
                if (AppleConnectButton* b = self.Get())
                    b->LinkFailed(error);
            },
            false);
    });
}

void AppleConnectButton::Restore()
{
    if (GameObject* display = buttonDisplay.Get())
        display->SetActive(true);
    HideLoading();
}

// The identity is now attached, so the button is hidden rather than restored.
void AppleConnectButton::Linked()
{
    if (GameObject* display = buttonDisplay.Get())
        display->SetActive(false);
    HideLoading();
    Log::Info("apple logged in");
}

void AppleConnectButton::LinkFailed(const PlayFabError& error)
{
    Log::Warning(error.GenerateErrorReport());
    // Only an identity already claimed leads on to the account switch; any other error ends the
    // attempt with the button back.
    if (error.error != wire::ErrorCode::LinkedIdentifierAlreadyClaimed) {
        Restore();
        return;
    }
    // The identity belongs to another account: continue there, from a fresh start-up.
    Ref<AppleConnectButton> self(this);
    PlayFabLogin::SwitchToOpenIdAccount(appleUser.idToken, nullptr, [self] {
        if (AppleConnectButton* b = self.Get())
            b->Restore();
    });
}
