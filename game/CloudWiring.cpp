// CloudWiring: the start-up hooks pointed at the cloud classes.
#include "game/CloudWiring.h"

#include "data/cloud/CloudMerge.h"
#include "data/cloud/CloudServices.h"
#include "data/cloud/ErrorMessages.h"
#include "data/cloud/FriendsPlacement.h"
#include "data/cloud/PlayFabLogin.h"
#include "data/startup/StartUpServices.h"
#include "game/GameBoot.h"
#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/core/Log.h"

namespace CloudWiring {
void Install(const std::vector<std::string>& commandLine)
{
    Result<void> installed = CloudServices::Install(commandLine);
    if (!installed) {
        Log::Error("cloud: " + installed.error() + "; playing offline");
        return;
    }
    // Cloud values are checked against the game's own catalogue (read once the game has booted).
    CloudMerge::UseCatalogue([] { return GameBoot::Content(); });
    StartUpServices::isLoggedIn = [] { return PlayFab::PlayFabClientAPI::IsClientLoggedIn(); };
    StartUpServices::forceRelogin = [] { return PlayFabLogin::ForceRelogin(); };
    StartUpServices::login = [](StartUpServices::Action feedback) { PlayFabLogin::Login(std::move(feedback)); };
    StartUpServices::updateFriendPlacementList = [] { FriendsProgress::UpdateFriendPlacementList(); };
    StartUpServices::backendError = [](const BackendError& error) { ErrorMessages::PlayfabError(error); };
}
}  // namespace CloudWiring
