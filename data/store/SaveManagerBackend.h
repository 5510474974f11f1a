// The seam between the player state store and the cloud backend. The store's local operations
// never need it; its upload, download and session questions go through the installed backend.
// Until a real one is installed, OfflineBackend answers: no session, nothing to sync.
#pragma once
#include "data/store/GameSave.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A failed backend request, as the store's error handling reads it.
struct BackendError {
    int code = 0;  // 1074 NotAuthenticated, 1123 ServiceUnavailable, 1184 LinkedIdentifierAlreadyClaimed
    std::string errorMessage;
    std::string report;  // the full error report, for the log
};

class SaveManagerBackend {
public:
    virtual ~SaveManagerBackend() = default;

    // The logged-in account id while a backend session is open; nullopt otherwise.
    virtual std::optional<std::string> SessionPlayerId() const = 0;
    // Uploads pending progress (every scene transition).
    virtual void SyncPlayFab() = 0;
    // The same, then `done` once every request of it has ended (an account switch waits for
    // it before the record is replaced). Without requests, at once.
    virtual void SyncThen(std::function<void()> done)
    {
        SyncPlayFab();
        if (done)
            done();
    }
    // User-data upload of the pending global fields and the given levels.
    virtual void UpdateData(const std::vector<Level>& levelInRequest) = 0;
    // Statistics upload of the given levels.
    virtual void UpdateStats(const std::vector<Level>& levelInRequest) = 0;
    // Downloads the cloud copy and merges it into the record; exactly one callback runs.
    virtual void GetStatisticsData(std::function<void()> success, std::function<void(const BackendError&)> fail) = 0;
    // Asks where a downloadable content file lives; the answer goes to `success`.
    virtual void GetBundleDownloadUrl(const std::string& fileName, std::function<void(const std::string& url)> success) = 0;
    virtual void RegisterAndroidNotification(const std::optional<std::string>& deviceToken) = 0;
};

// No backend: no session ever opens, so nothing is uploaded or downloaded (each call logs once
// why), and the download reports success so start-up goes on offline.
class OfflineBackend : public SaveManagerBackend {
public:
    std::optional<std::string> SessionPlayerId() const override { return std::nullopt; }
    void SyncPlayFab() override;
    void UpdateData(const std::vector<Level>& levelInRequest) override;
    void UpdateStats(const std::vector<Level>& levelInRequest) override;
    void GetStatisticsData(std::function<void()> success, std::function<void(const BackendError&)> fail) override;
    void GetBundleDownloadUrl(const std::string& fileName, std::function<void(const std::string& url)> success) override;
    void RegisterAndroidNotification(const std::optional<std::string>& deviceToken) override;
};
