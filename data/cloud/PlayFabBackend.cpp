// The store's cloud backend over the client calls; the rules themselves are in CloudMerge.
#include "data/cloud/PlayFabBackend.h"

#include "data/cloud/CloudMerge.h"
#include "data/cloud/PlayFabLogin.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/services/Device.h"

#include <memory>

using namespace PlayFab;

namespace {

bool LoggedIn() { return PlayFabClientAPI::IsClientLoggedIn(); }

void Save()
{
    if (Result<void> saved = SaveLoad::Save(); !saved)
        Log::Error("cloud sync: " + saved.error());
}

void LogProblems(const std::vector<std::string>& problems)
{
    for (const std::string& p : problems)
        Log::Warning("cloud merge: " + p);
}

void FailAndIgnore(const PlayFabError& error) { SaveManager::FailAndIgnore(PlayFabBackend::ToBackendError(error)); }

std::vector<Level> Pending(bool (*pending)(const Level&))
{
    std::vector<Level> out;
    if (SaveLoad::current == nullptr || !SaveLoad::current->le.has_value())
        return out;
    for (const Level& level : *SaveLoad::current->le)
        if (pending(level))
            out.push_back(level);
    return out;
}

std::map<std::string, std::string> Values(const GetUserDataResult& result)
{
    std::map<std::string, std::string> values;
    for (const auto& [key, record] : result.Data)
        values[key] = record.Value;
    return values;
}

} // namespace

BackendError PlayFabBackend::ToBackendError(const PlayFabError& error)
{
    return BackendError{error.code(), error.errorMessage, error.GenerateErrorReport()};
}

std::optional<std::string> PlayFabBackend::SessionPlayerId() const
{
    if (!LoggedIn())
        return std::nullopt;
    return PlayFabLogin::PlayFabId();
}

void PlayFabBackend::SyncPlayFab()
{
    if (SaveLoad::current == nullptr || SaveManager::IsInSyncWithCloud())
        return;
    std::vector<Level> data = Pending([](const Level& l) { return !l.syncedData; });
    Log::Info("sync level data list: " + std::to_string(data.size()));
    UpdateData(data);
    UpdateStats(Pending([](const Level& l) { return !l.syncedStat; }));
}

void PlayFabBackend::UpdateData(const std::vector<Level>& levelInRequest)
{
    if (!LoggedIn() || SaveLoad::current == nullptr)
        return;
    Log::Info("Sync Level data amount: " + std::to_string(levelInRequest.size()));
    CloudMerge::DataUpload upload =
        CloudMerge::BuildDataUpload(*SaveLoad::current, levelInRequest, SaveManager::playerDataUpdateMax);
    if (upload.data.empty())
        return;
    UpdateUserDataRequest request;
    request.Data = upload.data;
    request.Permission = UserDataPermission::Private;
    PlayFabClientAPI::UpdateUserData(
        request,
        [upload](const UpdateUserDataResult&) {
            if (SaveLoad::current == nullptr)
                return;
            // Only what the cloud now holds counts as synchronised: a change made while this
            // upload was on its way goes with the next one.
            CloudMerge::MarkDataUploaded(*SaveLoad::current, upload);
            Save();
            Log::Info("Sync Level data Success");
        },
        FailAndIgnore);
    // Friends read the highest level from its public copy, written beside the private one.
    if (!SaveLoad::current->highestLevelSynced) {
        UpdateUserDataRequest publicCopy;
        publicCopy.Data[CloudMerge::publicLevelKey] = std::to_string(SaveLoad::current->hrl);
        publicCopy.Permission = UserDataPermission::Public;
        PlayFabClientAPI::UpdateUserData(
            publicCopy, [](const UpdateUserDataResult&) { Log::Info("Sync Level data public Success"); },
            FailAndIgnore);
    }
}

void PlayFabBackend::UpdateStats(const std::vector<Level>& levelInRequest)
{
    if (!LoggedIn())
        return;
    Log::Info("Sync Level stats amount: " + std::to_string(levelInRequest.size()));
    if (levelInRequest.empty())
        return;
    CloudMerge::StatsUpload upload = CloudMerge::BuildStatsUpload(levelInRequest, SaveManager::playerDataUpdateMax);
    UpdatePlayerStatisticsRequest request;
    for (const auto& [name, value] : upload.statistics)
        request.Statistics.push_back({name, value, std::nullopt});
    std::vector<int> sentScores;
    for (size_t i = 0; i < upload.packageLevelIds.size(); ++i)
        sentScores.push_back(levelInRequest[i].score);
    PlayFabClientAPI::UpdatePlayerStatistics(
        request,
        [upload, sentScores](const EmptyResult&) {
            if (SaveLoad::current == nullptr)
                return;
            CloudMerge::MarkStatsUploaded(*SaveLoad::current, upload, sentScores);
            Save();
            Log::Info("Sync Level stats Success");
        },
        FailAndIgnore);
}

void PlayFabBackend::GetStatisticsData(std::function<void()> success, std::function<void(const BackendError&)> fail)
{
    // Exactly one of the two runs, once.
    auto succeed = std::make_shared<std::function<void()>>(std::move(success));
    auto failed = [fail = std::move(fail)](const PlayFabError& error) {
        if (fail)
            fail(ToBackendError(error));
    };
    if (!LoggedIn()) {
        if (*succeed)
            (*succeed)();
        return;
    }
    GetUserDataRequest globals;
    globals.Keys = CloudMerge::globalKeys;
    PlayFabClientAPI::GetUserData(
        globals,
        [succeed, failed](const GetUserDataResult& result) {
            if (SaveLoad::current == nullptr) {
                failed(PlayFabError::Client(wire::ErrorCode::InvalidRequest, "no local record to merge into"));
                return;
            }
            LogProblems(CloudMerge::MergeGlobalFields(*SaveLoad::current, Values(result)));
            Save();
            const std::vector<int> ids = CloudMerge::LevelKeysUpTo(SaveLoad::current->hrl);
            GetUserDataRequest levels;
            levels.Keys = std::vector<std::string>{};
            for (int id : ids)
                levels.Keys->push_back(std::to_string(id));
            PlayFabClientAPI::GetUserData(
                levels,
                [succeed, failed, ids](const GetUserDataResult& levelResult) {
                    if (SaveLoad::current == nullptr) {
                        failed(PlayFabError::Client(wire::ErrorCode::InvalidRequest, "no local record to merge into"));
                        return;
                    }
                    LogProblems(CloudMerge::MergeLevelData(*SaveLoad::current, ids, Values(levelResult)));
                    PlayFabClientAPI::GetPlayerStatistics(
                        {},
                        [succeed, failed](const GetPlayerStatisticsResult& stats) {
                            if (SaveLoad::current == nullptr) {
                                failed(PlayFabError::Client(wire::ErrorCode::InvalidRequest, "no local record to merge into"));
                                return;
                            }
                            std::vector<std::pair<std::string, int>> values;
                            for (const StatisticValue& s : stats.Statistics)
                                values.emplace_back(s.StatisticName, s.Value);
                            LogProblems(CloudMerge::MergeStatistics(*SaveLoad::current, values));
                            if (*succeed)
                                (*succeed)();
                            Save();
                        },
                        failed);
                    Save();
                },
                failed);
        },
        failed);
}

void PlayFabBackend::GetBundleDownloadUrl(const std::string& fileName, std::function<void(const std::string&)> success)
{
    const std::string key = "AssetBundles-Master/Android/" + Device::ApplicationVersion() + "/" + fileName;
    Log::Info("download url: " + key);
    GetContentDownloadUrlRequest request;
    request.HttpMethod = "GET";
    request.Key = key;
    PlayFabClientAPI::GetContentDownloadUrl(
        request,
        [success = std::move(success)](const GetContentDownloadUrlResult& result) {
            if (success)
                success(result.URL);
        },
        [](const PlayFabError& error) {
            // The shared error handling lives with the dialogs (ErrorMessages), above this layer.
            if (errorHandler)
                errorHandler(error);
            else
                Log::Error(error.GenerateErrorReport());
        });
}

void PlayFabBackend::RegisterAndroidNotification(const std::optional<std::string>& deviceToken)
{
    if (!deviceToken.has_value()) {
        Log::Info("Push Token was null!");
        return;
    }
    AndroidDevicePushNotificationRegistrationRequest request;
    request.DeviceToken = *deviceToken;
    PlayFabClientAPI::AndroidDevicePushNotificationRegistration(
        request, [](const EmptyResult&) { Log::Info("Push Registration Successful"); },
        [](const PlayFabError& error) {
            Log::Warning("Push Registration Failed");
            Log::Warning(error.errorMessage);
            Log::Warning(error.GenerateErrorReport());
        });
}
