// The "Sign in with Apple" button: attaches the Apple identity to the current account so the
// progress can follow the player, or, when another account already has that identity, switches
// to that account and restarts at "Start". Every failure restores the button quietly.
#pragma once
#include "platform/cloud/PlayFabError.h"
#include "platform/cloud/SignInWithApple.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class AppleConnectButton : public Behaviour {
public:
    Ref<GameObject> buttonDisplay;
    // The last successful Apple sign-in; only its identity token is used.
    static inline AppleUserInfo appleUser;

    void ButtonClicked();
    void Connect();

private:
    void Restore();
    void Linked();
    void LinkFailed(const PlayFabError& error);
};
