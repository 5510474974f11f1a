// The player state store: every other part reads and changes the player's progress here. It
// works on SaveLoad::current, clears the cloud flag of each field it changes, and saves the file
// after each change (except HighestReleasedLevel, which the level release saves right after).
// Static only; also holds this run's debug switches, review countdown, news and the preferences,
// and hands the leaderboards', friends' and pictures' operations to the installed online side.
#pragma once
#include "data/cloud/NewsObject.h"
#include "data/store/GameSave.h"
#include "data/store/SaveManagerBackend.h"
#include "data/store/SaveManagerOnline.h"
#include "progression/ObjectiveType.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SaveManager {
public:
    // ---- Process-wide values (not saved; Reset puts them back) ----
    static constexpr const char* emptyId = "empty";  // the player id of an unclaimed record
    static constexpr int levelBundlesAmount = 4;
    // Debug switches of the debug menu; only allLevels changes behaviour (every level released).
    static inline bool freeTurns = false;
    static inline bool freeItems = false;
    static inline bool infiniteLive = false;
    static inline bool allLevels = false;
    static inline bool fps = false;
    static inline std::vector<NewsObject> news;
    static inline int reviewQuestionAfter = 110;
    static inline int reviewQuestionCounter = 0;
    static inline int reviewQuestionInterval = 5;
    static inline int playerDataUpdateMax = 10;     // entries in one cloud upload
    static inline int timeUserFriendsUpdate = 600;  // seconds between friend-list refreshes
    static inline std::chrono::system_clock::time_point nextUpdateTimeFriends = std::chrono::system_clock::time_point::min();
    static inline std::chrono::system_clock::time_point cacheTime = std::chrono::system_clock::time_point::min();

    // ---- Saved progress (each needs a loaded record: without one it logs an error and does
    // nothing, reads answer the new-player value) ----
    static int HighestReleasedLevel();
    // Clears highestLevelSynced only when the value changes; not saved (the caller saves).
    static void HighestReleasedLevel(int v);
    static int CollectionExperience();
    static void GainCollectionExperience(int pointsGained);
    // "astro1" / "ship1" when no record is loaded.
    static std::string GetSelectedCharId();
    static std::string GetSelectedShipId();
    // Clear their flag even when the id is unchanged.
    static void SetSelectedCharId(const std::string& id);
    static void SetSelectedShipId(const std::string& id);
    static void UpdateObjectiveData(int newVal, ObjectiveType obj);
    // Clears completedObjectivesSynced even when the name was already there.
    static void SaveCompletedObjective(const std::string& id);
    static bool ObjectiveCompleted(const std::string& id);
    static bool ItemUnlocked(const std::string& itemId);
    // Clears unlocksSynced only when appended; saves in every case.
    static void SaveItemUnlocked(const std::string& itemId);
    // A won level's positive score and merged medal flags: a new record, or the better of the
    // stored and the new result (stored negated).
    static void SaveScoreForLevel(int levelId, int score, std::optional<std::vector<bool>> mergedObjectives);
    // The stored (negated) score; 0 when the level has no record.
    static int GetScoreForLevel(int levelId);
    // A copy of the level's medal flags; nullopt when it has no record or no flags.
    static std::optional<std::vector<bool>> GetObjectiveResultsForLevel(int levelId);

    // ---- Save-file housekeeping ----
    // Loads the file, or creates a record claimed by the logged-in account (or "empty").
    static void CheckSaves();
    static bool CheckSavesLoaded();
    static bool CheckSavesCurrentPlayerLoaded(const std::optional<std::string>& playerId);
    static bool CheckSavesPlayerClaimed();
    static void OverwriteSaveWithNewId(const std::string& playerId);
    // Marks all seven global fields synchronised, then saves.
    static void ResetSyncs();
    // Deletes the file and replaces the record in memory by a fresh, unclaimed one (flags true)
    // without writing it, so the next CheckSaves creates the new account's record.
    static void DeleteLocalSave();
    static bool IsInSyncWithCloud();

    // ---- Preferences ("music", "sfx", "xray": 0 or 1, default 1) ----
    // The stored value; when absent, stores `val` and answers it.
    static int GetPref(const std::string& id, int val);
    static void SetPref(const std::string& id, int state);
    // The stored value; when absent, answers `val` without storing it.
    static float GetPrefFloat(const std::string& id, float val);
    static void SetPrefFloat(const std::string& id, float val);

    // ---- Other local operations ----
    // True on the first call of a run and then on every sixth (1, 7, 13, ...).
    static bool AskForReview();
    static int ReviewQuestionAfter() { return reviewQuestionAfter; }
    static void MarkNewsRead(const std::string& id);

    // ---- Backend seams (forwarded to the installed backend; offline until one is set) ----
    static void SetBackend(std::unique_ptr<SaveManagerBackend> backend);
    static SaveManagerBackend& Backend();
    static void SyncPlayFab();
    static void UpdateData(const std::vector<Level>& levelInRequest);
    static void UpdateStats(const std::vector<Level>& levelInRequest);
    static void GetStatisticsData(std::function<void()> success, std::function<void(const BackendError&)> fail);
    // Logs "error: <message>", and "fail no internet" for ServiceUnavailable (1123); nothing else.
    static void FailAndIgnore(const BackendError& error);
    static void GetBundleDownloadUrl(const std::string& fileName, std::function<void(const std::string& url)> success);
    static void RegisterAndroidNotification(const std::optional<std::string>& deviceToken);

    // ---- Leaderboards, friends' progress and pictures (forwarded to the online side) ----
    // The installed side stays across Reset (it is wiring, not state); null installs the
    // offline stand-in.
    static void SetOnline(std::unique_ptr<SaveManagerOnline> online);
    static SaveManagerOnline& Online();
    static void GetBestResultAtLevel(int levelId, SaveManagerOnline::BestCallback success);
    static void GetBestResultAtLevelFriend(int levelId, SaveManagerOnline::BestCallback success);
    // At most every timeUserFriendsUpdate seconds, and only with a session.
    static void UpdateFriendPlacementList();
    // Null until the first answer.
    static const std::vector<FriendsPlacement>* FriendsPlacementList();
    // The cached picture or null; the cache empties itself first when expired or full.
    static PictureTexture GetPlayerImageFromCache(const std::string& imageUrl);
    static void AddImageToCache(const std::string& imageUrl, PictureTexture texture);

    // Puts the process-wide values back to their start values, the backend to offline, and
    // makes the online side forget its login, friends' progress and pictures (a new run;
    // tests). The record and the file are left alone.
    static void Reset();
};
