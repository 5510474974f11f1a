// The store's cloud backend: uploads pending progress at scene transitions, downloads and merges
// the cloud copy at start-up, and the content-location and push-registration calls. Install it
// once at start-up with SaveManager::SetBackend(std::make_unique<PlayFabBackend>()).
#pragma once
#include "data/store/SaveManagerBackend.h"
#include "platform/cloud/PlayFabError.h"
#include "platform/core/Log.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

class PlayFabBackend : public SaveManagerBackend {
public:
    std::optional<std::string> SessionPlayerId() const override;
    // Merges the cloud's copy first, then uploads what is still pending.
    void SyncPlayFab() override;
    void SyncThen(std::function<void()> done) override;
    void UpdateData(const std::vector<Level>& levelInRequest) override;
    void UpdateStats(const std::vector<Level>& levelInRequest) override;
    void GetStatisticsData(std::function<void()> success, std::function<void(const BackendError&)> fail) override;
    void GetBundleDownloadUrl(const std::string& fileName, std::function<void(const std::string& url)> success) override;
    void RegisterAndroidNotification(const std::optional<std::string>& deviceToken) override;

    // Where a failed content-location request goes (the error dialogs install theirs).
    static inline std::function<void(const PlayFabError&)> errorHandler;

    // The store reads backend errors in its own form.
    static BackendError ToBackendError(const PlayFabError& error);

    // Reads the JSON value stored under titleKey into output; output is unchanged on failure.
    template <typename T>
    static void ExtractJsonTitleData(const std::map<std::string, std::string>& resultData, const std::string& titleKey, T& output)
    {
        auto it = resultData.find(titleKey);
        if (it == resultData.end()) {
            Log::Error("Failed to load titleData: " + titleKey);
            return;
        }
        try {
            output = nlohmann::json::parse(it->second).get<T>();
        } catch (const std::exception& e) {
            Log::Error("Failed to load titleData: " + titleKey);
            Log::Error(e.what());
        }
    }
};
