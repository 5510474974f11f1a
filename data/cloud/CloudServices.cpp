// The cloud's installation; see CloudServices.h.
#include "data/cloud/CloudServices.h"

#include "data/cloud/ErrorMessages.h"
#include "data/cloud/PlayFabBackend.h"
#include "data/store/SaveManager.h"
#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/core/Log.h"

namespace CloudServices {

// Loads the settings and lets the command line override them, and only when both steps succeed
// makes the global changes: publishing the settings, giving the store its cloud backend and
// routing that backend's errors.
Result<void> Install(const std::vector<std::string>& commandLine)
{
    Result<CloudSettings> settings = CloudSettings::Load();
    if (!settings)
        return Error{"cloud settings: " + settings.error()};
    if (Result<void> args = settings->ApplyArguments(commandLine); !args)
        return Error{"cloud settings: " + args.error()};
    // Published before the backend exists, so its first request already finds them.
    PlayFab::PlayFabSettings::Use(settings.value());
    SaveManager::SetBackend(std::make_unique<PlayFabBackend>());
    ErrorMessages::Install();
    Log::Info("cloud backend: " + settings->BaseUrl());
    return Ok();
}

}  // namespace CloudServices
