// The offline stand-in of the store's backend; see SaveManagerBackend.h.
#include "data/store/SaveManagerBackend.h"

#include "platform/core/Log.h"

void OfflineBackend::SyncPlayFab() { Log::Info("SyncPlayFab: no backend session, progress stays local"); }

void OfflineBackend::UpdateData(const std::vector<Level>& levelInRequest)
{
    Log::Info("UpdateData: no backend session, " + std::to_string(levelInRequest.size()) + " levels stay local");
}

void OfflineBackend::UpdateStats(const std::vector<Level>& levelInRequest)
{
    Log::Info("UpdateStats: no backend session, " + std::to_string(levelInRequest.size()) + " levels stay local");
}

void OfflineBackend::GetStatisticsData(std::function<void()> success, std::function<void(const BackendError&)> /*fail*/)
{
    // Without a session there is nothing to merge: start-up goes on with the local record.
    if (success)
        success();
}

void OfflineBackend::GetBundleDownloadUrl(const std::string& fileName, std::function<void(const std::string&)> /*success*/)
{
    Log::Warning("GetBundleDownloadUrl: no backend, cannot locate " + fileName);
}

void OfflineBackend::RegisterAndroidNotification(const std::optional<std::string>& deviceToken)
{
    if (!deviceToken.has_value()) {
        Log::Info("Push Token was null!");
        return;
    }
    Log::Info("RegisterAndroidNotification: no backend, push registration skipped");
}
