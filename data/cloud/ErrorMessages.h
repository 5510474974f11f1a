// Where backend failures end up: an expired session forces a new login from "Start" without a
// dialog; an unreachable service and every other error show a dialog whose only button quits.
// The loading panel is hidden in every case.
#pragma once
#include "data/store/SaveManagerBackend.h"
#include "platform/cloud/PlayFabError.h"

#include <functional>
#include <string>

class ErrorMessages {
public:
    static constexpr const char* noInternetText = "there is a problem with your connection to the server! try again later";
    static constexpr const char* defaultText = "something went wrong try again later";

    static void PlayfabError(const PlayFabError& error);
    // The store's form of the same error (start-up's failed refresh).
    static void PlayfabError(const BackendError& error);
    // A dialog whose one button quits.
    static void GenericError();
    // A dialog with `text` whose one button closes it, then runs onWindowClose.
    static void GenericError(const std::string& text, std::function<void()> onWindowClose);
    // Routes the store backend's failed content-location requests here.
    static void Install();
};
