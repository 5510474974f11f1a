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

// A failed write is only logged. The merged or marked values stay in SaveLoad::current, and the
// callers carry on as after a successful save.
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

// Converts the error to the store's form, with a signature that lets it be passed directly as a
// request's error callback.
void FailAndIgnore(const PlayFabError& error) { SaveManager::FailAndIgnore(PlayFabBackend::ToBackendError(error)); }

// Returns copies of the levels the predicate accepts, so an upload works on a snapshot while the
// record may go on changing. Without a record or a level list the result is empty.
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

// Keeps only the text of each record, which is the form the CloudMerge functions take.
std::map<std::string, std::string> Values(const GetUserDataResult& result)
{
    std::map<std::string, std::string> values;
    for (const auto& [key, record] : result.Data)
        values[key] = record.Value;
    return values;
}

// Uploads the given levels together with the fields BuildDataUpload takes from the record. A given
// done runs on each way out: no session or record, nothing to send, success and failure. That
// matters because SyncThen counts on hearing back even when no request was made.
void SendData(const std::vector<Level>& levelInRequest, std::function<void()> done)
{
    auto finish = [done] {
        if (done)
            done();
    };
    if (!LoggedIn() || SaveLoad::current == nullptr) {
        finish();
        return;
    }
    Log::Info("Sync Level data amount: " + std::to_string(levelInRequest.size()));
    CloudMerge::DataUpload upload =
        CloudMerge::BuildDataUpload(*SaveLoad::current, levelInRequest, SaveManager::playerDataUpdateMax);
    // Problems do not stop the upload; whatever did get into upload.data is still sent.
    for (const std::string& problem : upload.problems)
        Log::Warning("cloud upload: " + problem);
    if (upload.data.empty()) {
        finish();
        return;
    }
    UpdateUserDataRequest request;
    request.Data = upload.data;
    request.Permission = UserDataPermission::Private;
    PlayFabClientAPI::UpdateUserData(
        request,
        [upload, finish](const UpdateUserDataResult&) {
            // The record is looked up again because it can be gone by the time the answer arrives.
            // The upload is captured by value, so marking compares against what was really sent.
            if (SaveLoad::current != nullptr) {
                // Only what the cloud now holds counts as synchronised: a change made while this
                // upload was on its way goes with the next one.
                CloudMerge::MarkDataUploaded(*SaveLoad::current, upload);
                Save();
                Log::Info("Sync Level data Success");
            }
            finish();
        },
        [finish](const PlayFabError& error) {
            // Nothing is marked as uploaded on this path.
            FailAndIgnore(error);
            finish();
        });
    // Friends read the highest level from its public copy, written beside the private one.
    if (!SaveLoad::current->highestLevelSynced && upload.data.count("HighestReleasedLevel") != 0) {
        // Permission applies to a whole request, so the public value cannot travel with the
        // private ones. This second request is not tied to finish: done may run before it ends,
        // and its failure is only passed to FailAndIgnore.
        UpdateUserDataRequest publicCopy;
        publicCopy.Data[CloudMerge::publicLevelKey] = upload.data.at("HighestReleasedLevel");
        publicCopy.Permission = UserDataPermission::Public;
        PlayFabClientAPI::UpdateUserData(
            publicCopy, [](const UpdateUserDataResult&) { Log::Info("Sync Level data public Success"); }, FailAndIgnore);
    }
}

// The counterpart of SendData for scores, with the same promise to run done on each way out. An
// empty level list ends here without a request.
void SendStats(const std::vector<Level>& levelInRequest, std::function<void()> done)
{
    auto finish = [done] {
        if (done)
            done();
    };
    if (!LoggedIn()) {
        finish();
        return;
    }
    Log::Info("Sync Level stats amount: " + std::to_string(levelInRequest.size()));
    if (levelInRequest.empty()) {
        finish();
        return;
    }
    CloudMerge::StatsUpload upload = CloudMerge::BuildStatsUpload(levelInRequest, SaveManager::playerDataUpdateMax);
    UpdatePlayerStatisticsRequest request;
    for (const auto& [name, value] : upload.statistics)
        request.Statistics.push_back({name, value, std::nullopt});
    // Remembers the scores as sent, for marking after the answer, when the record may already hold
    // newer ones. Scores are matched to packageLevelIds by position, so the package has to be the
    // front of levelInRequest in the same order: with 5 levels given and 3 ids packed, the scores
    // of levels 0 to 2 are kept.
    std::vector<int> sentScores;
    for (size_t i = 0; i < upload.packageLevelIds.size(); ++i)
        sentScores.push_back(levelInRequest[i].score);
    PlayFabClientAPI::UpdatePlayerStatistics(
        request,
        [upload, sentScores, finish](const EmptyResult&) {
            if (SaveLoad::current != nullptr) {
                CloudMerge::MarkStatsUploaded(*SaveLoad::current, upload, sentScores);
                Save();
                Log::Info("Sync Level stats Success");
            }
            finish();
        },
        [finish](const PlayFabError& error) {
            FailAndIgnore(error);
            finish();
        });
}

}  // namespace

BackendError PlayFabBackend::ToBackendError(const PlayFabError& error)
{
    return BackendError{error.code(), error.errorMessage, error.GenerateErrorReport()};
}

// The id depends on an open session: PlayFabLogin may still hold one from an earlier login, but
// without a session the answer is nullopt.
std::optional<std::string> PlayFabBackend::SessionPlayerId() const
{
    if (!LoggedIn())
        return std::nullopt;
    return PlayFabLogin::PlayFabId();
}

void PlayFabBackend::SyncPlayFab() { SyncThen(nullptr); }

// Downloads and merges through GetStatisticsData, then starts both uploads and runs done when the
// two have reported back. With no record, nothing to sync or no session, done runs at once. A
// failed download also ends in done, but without uploading anything.
void PlayFabBackend::SyncThen(std::function<void()> done)
{
    auto finish = [done] {
        if (done)
            done();
    };
    if (SaveLoad::current == nullptr || SaveManager::IsInSyncWithCloud() || !LoggedIn()) {
        finish();
        return;
    }
    // Every upload goes over a fresh merge with the cloud's copy: another device (or this record
    // before it was adopted by the account) may hold more there, and writing without reading
    // would put the cloud's values back to this record's.
    GetStatisticsData(
        [finish] {
            if (SaveLoad::current == nullptr) {
                finish();
                return;
            }
            // Selected only now, after the merge, so the list follows the flags and values the
            // merge left in the record.
            std::vector<Level> data = Pending([](const Level& l) { return !l.syncedData; });
            Log::Info("sync level data list: " + std::to_string(data.size()));
            // Counts the uploads still out: the first to end takes it from 2 to 1, the second to
            // 0, which runs finish. It is set to 2 before either starts, because an upload with
            // nothing to send reports back immediately. It is shared because each upload holds its
            // own copy of arrived.
            auto waiting = std::make_shared<int>(2);
            auto arrived = [waiting, finish] {
                if (--*waiting == 0)
                    finish();
            };
            SendData(data, arrived);
            SendStats(Pending([](const Level& l) { return !l.syncedStat; }), arrived);
        },
        [finish](const BackendError& error) {
            SaveManager::FailAndIgnore(error);
            finish();
        });
}

// Sends the levels as given, without the merge that SyncThen does first.
void PlayFabBackend::UpdateData(const std::vector<Level>& levelInRequest) { SendData(levelInRequest, nullptr); }

void PlayFabBackend::UpdateStats(const std::vector<Level>& levelInRequest) { SendStats(levelInRequest, nullptr); }

// Runs three requests in a chain, each started from the answer to the one before: global fields,
// level data, statistics. Each answer is merged into the record on arrival. A failure at any stage
// ends the chain and calls fail, but the merges already made stay in the record.
void PlayFabBackend::GetStatisticsData(std::function<void()> success, std::function<void(const BackendError&)> fail)
{
    // Exactly one of the two runs, once.
    auto succeed = std::make_shared<std::function<void()>>(std::move(success));
    auto failed = [fail = std::move(fail)](const PlayFabError& error) {
        if (fail)
            fail(ToBackendError(error));
    };
    // Being logged out counts as success, so the caller goes on with the local record as it is.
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
            // Checked again in each of the three answers, since the local record can be deleted
            // while a request is on its way.
            if (SaveLoad::current == nullptr) {
                failed(PlayFabError::Client(wire::ErrorCode::InvalidRequest, "no local record to merge into"));
                return;
            }
            LogProblems(CloudMerge::MergeGlobalFields(*SaveLoad::current, Values(result)));
            Save();
            // Read after the global merge, so the range of level keys follows the hrl that merge
            // left in the record. The same ids are handed to MergeLevelData with the answer.
            const std::vector<int> ids = CloudMerge::LevelKeysUpTo(SaveLoad::current->hrl);
            GetUserDataRequest levels;
            // Keys is optional and needs a list in it before ids can be added. Level 7, for
            // example, is requested under the key "7".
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
                            // The callback comes before the save, so changes it makes to the
                            // record straight away are in place when the save runs.
                            if (*succeed)
                                (*succeed)();
                            Save();
                        },
                        failed);
                    // Does not wait for the statistics request started above, so the merged level
                    // data is saved even if that request fails.
                    Save();
                },
                failed);
        },
        failed);
}

// Passes the download address to success; on failure success is not called and only the error
// route runs.
void PlayFabBackend::GetBundleDownloadUrl(const std::string& fileName, std::function<void(const std::string&)> success)
{
    // Bundles are kept per application version: version 1.2.0 and file "levels" give
    // "AssetBundles-Master/Android/1.2.0/levels".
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
    // Only an absent token stops here; an empty string would still be sent.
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
