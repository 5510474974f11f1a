// The player state store's local operations; see SaveManager.h. Each change of the record is
// followed by a save, and a failed save is logged as an error (the change stays in memory and
// goes to disk with the next successful save).
#include "data/store/SaveManager.h"

#include "data/store/AsideRecords.h"
#include "data/store/PlayerNotices.h"
#include "data/store/RecordMerge.h"
#include "data/store/SaveLoad.h"
#include "platform/core/Log.h"
#include "platform/storage/Prefs.h"
#include "progression/LevelRecord.h"

#include <algorithm>

using RecordMerge::FindLevel;

namespace {

std::unique_ptr<SaveManagerBackend>& BackendSlot()
{
    static std::unique_ptr<SaveManagerBackend> backend = std::make_unique<OfflineBackend>();
    return backend;
}

std::unique_ptr<SaveManagerOnline>& OnlineSlot()
{
    static std::unique_ptr<SaveManagerOnline> online = std::make_unique<OfflineOnline>();
    return online;
}

// The record, or null with an error naming the operation: start-up loads one before any
// caller runs, so its absence is a caller's mistake.
GameSave* Record(const char* operation)
{
    GameSave* save = SaveLoad::current.get();
    if (save == nullptr)
        Log::Error(std::string("SaveManager::") + operation + ": no player record is loaded; run CheckSaves first");
    return save;
}

void SaveNow()
{
    Result<void> saved = SaveLoad::Save();
    if (!saved)
        Log::Error("SaveManager: could not save the game: " + saved.error());
}

bool Contains(const std::optional<std::vector<std::string>>& list, const std::string& id)
{
    return list.has_value() && std::find(list->begin(), list->end(), id) != list->end();
}

}  // namespace

// ---- Saved progress ----

int SaveManager::HighestReleasedLevel()
{
    GameSave* save = Record("HighestReleasedLevel");
    return save != nullptr ? save->hrl : GameSave{}.hrl;
}

void SaveManager::HighestReleasedLevel(int v)
{
    GameSave* save = Record("HighestReleasedLevel");
    if (save == nullptr)
        return;
    if (save->hrl != v)
        save->highestLevelSynced = false;
    save->hrl = v;
}

int SaveManager::CollectionExperience()
{
    GameSave* save = Record("CollectionExperience");
    return save != nullptr ? save->exp : 0;
}

void SaveManager::GainCollectionExperience(int pointsGained)
{
    GameSave* save = Record("GainCollectionExperience");
    if (save == nullptr)
        return;
    save->exp += pointsGained;
    save->collectionExpSynced = false;
    SaveNow();
}

std::string SaveManager::GetSelectedCharId()
{
    // Read before start-up has loaded a record too: the astronaut then wears the default suit.
    const GameSave* save = SaveLoad::current.get();
    if (save == nullptr || !save->acs.has_value())
        return "astro1";
    return *save->acs;
}

std::string SaveManager::GetSelectedShipId()
{
    const GameSave* save = SaveLoad::current.get();
    if (save == nullptr || !save->ass.has_value())
        return "ship1";
    return *save->ass;
}

void SaveManager::SetSelectedCharId(const std::string& id)
{
    GameSave* save = Record("SetSelectedCharId");
    if (save == nullptr)
        return;
    save->acs = id;
    save->charSkinSynced = false;
    SaveNow();
}

void SaveManager::SetSelectedShipId(const std::string& id)
{
    GameSave* save = Record("SetSelectedShipId");
    if (save == nullptr)
        return;
    save->ass = id;
    save->shipSkinSynced = false;
    SaveNow();
}

void SaveManager::UpdateObjectiveData(int newVal, ObjectiveType obj)
{
    GameSave* save = Record("UpdateObjectiveData");
    if (save == nullptr)
        return;
    if (!save->Objs.has_value())
        save->Objs.emplace();
    const int key = static_cast<int>(obj);
    auto entry = std::find_if(save->Objs->begin(), save->Objs->end(), [key](const ObjectiveStruct& s) { return s.key == key; });
    if (entry != save->Objs->end())
        entry->currentValue = newVal;
    else
        save->Objs->push_back(ObjectiveStruct{key, newVal});
    save->objectivesSynced = false;
    SaveNow();
}

void SaveManager::SaveCompletedObjective(const std::string& id)
{
    GameSave* save = Record("SaveCompletedObjective");
    if (save == nullptr)
        return;
    if (save->ObjsCom.has_value() && !Contains(save->ObjsCom, id))
        save->ObjsCom->push_back(id);
    save->completedObjectivesSynced = false;
    SaveNow();
}

bool SaveManager::ObjectiveCompleted(const std::string& id)
{
    const GameSave* save = Record("ObjectiveCompleted");
    return save != nullptr && Contains(save->ObjsCom, id);
}

bool SaveManager::ItemUnlocked(const std::string& itemId)
{
    const GameSave* save = Record("ItemUnlocked");
    return save != nullptr && Contains(save->iul, itemId);
}

void SaveManager::SaveItemUnlocked(const std::string& itemId)
{
    GameSave* save = Record("SaveItemUnlocked");
    if (save == nullptr)
        return;
    if (!Contains(save->iul, itemId)) {
        // A file may carry no list at all; an unlock must not be lost for that.
        if (!save->iul.has_value())
            save->iul.emplace();
        save->iul->push_back(itemId);
        save->unlocksSynced = false;
    }
    SaveNow();
}

void SaveManager::SaveScoreForLevel(int levelId, int score, std::optional<std::vector<bool>> mergedObjectives)
{
    GameSave* save = Record("SaveScoreForLevel");
    if (save == nullptr)
        return;
    if (Level* level = FindLevel(*save, levelId)) {
        LevelRecord::UpdateScore(*level, -score, std::move(mergedObjectives));
    } else {
        if (!save->le.has_value())
            save->le.emplace();
        save->le->push_back(LevelRecord::Make(levelId, -score, LevelData{std::move(mergedObjectives)}));
    }
    SaveNow();
}

int SaveManager::GetScoreForLevel(int levelId)
{
    GameSave* save = Record("GetScoreForLevel");
    if (save == nullptr)
        return 0;
    const Level* level = FindLevel(*save, levelId);
    return level != nullptr ? LevelRecord::GetScore(*level) : 0;
}

std::optional<std::vector<bool>> SaveManager::GetObjectiveResultsForLevel(int levelId)
{
    GameSave* save = Record("GetObjectiveResultsForLevel");
    if (save == nullptr)
        return std::nullopt;
    const Level* level = FindLevel(*save, levelId);
    return level != nullptr ? LevelRecord::GetObjectiveResults(*level) : std::nullopt;
}

// ---- Save-file housekeeping ----

void SaveManager::CheckSaves()
{
    Result<void> done = Ok();
    if (SaveLoad::SaveExist()) {
        done = SaveLoad::Load();
    } else {
        const std::optional<std::string> account = Backend().SessionPlayerId();
        done = SaveLoad::CreateNew(account.has_value() ? *account : std::string(emptyId));
    }
    if (!done)
        Log::Error("SaveManager::CheckSaves: " + done.error());
    // Progress this account left here when another one took the device comes back now.
    AsideRecords::TakeBack();
}

bool SaveManager::CheckSavesLoaded() { return SaveLoad::IsLoaded(); }

bool SaveManager::CheckSavesCurrentPlayerLoaded(const std::optional<std::string>& playerId)
{
    return SaveLoad::CompareCurrentLoadedPlayerId(playerId);
}

bool SaveManager::CheckSavesPlayerClaimed()
{
    if (Record("CheckSavesPlayerClaimed") == nullptr)
        return false;
    return SaveLoad::IsPlayerClaimed();
}

void SaveManager::OverwriteSaveWithNewId(const std::string& playerId)
{
    Result<void> saved = SaveLoad::SaveWithNewPlayerId(playerId);
    if (!saved)
        Log::Error("SaveManager::OverwriteSaveWithNewId: could not save the game: " + saved.error());
    AsideRecords::TakeBack();
}

void SaveManager::ResetSyncs()
{
    GameSave* save = Record("ResetSyncs");
    if (save == nullptr)
        return;
    save->shipSkinSynced = true;
    save->charSkinSynced = true;
    save->highestLevelSynced = true;
    save->objectivesSynced = true;
    save->unlocksSynced = true;
    save->collectionExpSynced = true;
    save->completedObjectivesSynced = true;
    SaveNow();
}

void SaveManager::DeleteLocalSave()
{
    // Progress of the account being left that the cloud does not hold yet is kept beside the
    // save, and merged back when that account's record is the current one here again.
    if (SaveLoad::current != nullptr && !IsInSyncWithCloud()) {
        if (Result<void> kept = AsideRecords::Keep(*SaveLoad::current); !kept) {
            // Never delete what could not be kept: the next start-up meets this record again.
            Log::Error("SaveManager::DeleteLocalSave: the record cannot be kept aside (" + kept.error() +
                       "); the save file stays");
            SaveLoad::current = std::make_unique<GameSave>();
            SaveLoad::current->playerId = std::string(emptyId);
            return;
        }
    }
    Result<void> deleted = SaveLoad::Delete();
    if (!deleted)
        Log::Error("SaveManager::DeleteLocalSave: " + deleted.error());
    // The record belonged to the account being left. Writing it back (as a save would) would
    // make the next start-up load it again for the new account and delete it again, forever;
    // a fresh unclaimed record in memory lets CheckSaves create the new account's own file.
    if (SaveLoad::current != nullptr) {
        SaveLoad::current = std::make_unique<GameSave>();
        SaveLoad::current->playerId = std::string(emptyId);
    }
}

bool SaveManager::IsInSyncWithCloud()
{
    const GameSave* save = Record("IsInSyncWithCloud");
    if (save == nullptr)
        return false;
    if (!(save->shipSkinSynced && save->charSkinSynced && save->highestLevelSynced && save->objectivesSynced &&
          save->unlocksSynced && save->collectionExpSynced && save->completedObjectivesSynced))
        return false;
    if (save->le.has_value())
        for (const Level& level : *save->le)
            if (!level.syncedData || !level.syncedStat)
                return false;
    return true;
}

// ---- Preferences ----

int SaveManager::GetPref(const std::string& id, int val)
{
    if (Prefs::HasKey(id))
        return Prefs::GetInt(id, val);
    Prefs::SetInt(id, val);
    return val;
}

void SaveManager::SetPref(const std::string& id, int state) { Prefs::SetInt(id, state); }

float SaveManager::GetPrefFloat(const std::string& id, float val) { return Prefs::HasKey(id) ? Prefs::GetFloat(id, val) : val; }

void SaveManager::SetPrefFloat(const std::string& id, float val) { Prefs::SetFloat(id, val); }

// ---- Other local operations ----

bool SaveManager::AskForReview()
{
    if (reviewQuestionCounter <= 0) {
        reviewQuestionCounter = reviewQuestionInterval;
        return true;
    }
    --reviewQuestionCounter;
    return false;
}

void SaveManager::MarkNewsRead(const std::string& id)
{
    for (NewsObject& item : news) {
        if (item.id == id) {
            item.read = true;
            return;
        }
    }
}

// ---- Backend seams ----

void SaveManager::SetBackend(std::unique_ptr<SaveManagerBackend> backend)
{
    BackendSlot() = backend != nullptr ? std::move(backend) : std::make_unique<OfflineBackend>();
}

SaveManagerBackend& SaveManager::Backend() { return *BackendSlot(); }

void SaveManager::SyncPlayFab() { Backend().SyncPlayFab(); }
void SaveManager::UpdateData(const std::vector<Level>& levelInRequest) { Backend().UpdateData(levelInRequest); }
void SaveManager::UpdateStats(const std::vector<Level>& levelInRequest) { Backend().UpdateStats(levelInRequest); }

void SaveManager::GetStatisticsData(std::function<void()> success, std::function<void(const BackendError&)> fail)
{
    Backend().GetStatisticsData(std::move(success), std::move(fail));
}

void SaveManager::FailAndIgnore(const BackendError& error)
{
    Log::Warning("error: " + error.errorMessage);
    constexpr int serviceUnavailable = 1123;
    if (error.code == serviceUnavailable)
        Log::Info("fail no internet");
}

void SaveManager::GetBundleDownloadUrl(const std::string& fileName, std::function<void(const std::string& url)> success)
{
    Backend().GetBundleDownloadUrl(fileName, std::move(success));
}

void SaveManager::RegisterAndroidNotification(const std::optional<std::string>& deviceToken)
{
    Backend().RegisterAndroidNotification(deviceToken);
}

// ---- Leaderboards, friends' progress and pictures ----

void SaveManager::SetOnline(std::unique_ptr<SaveManagerOnline> online)
{
    OnlineSlot() = online != nullptr ? std::move(online) : std::make_unique<OfflineOnline>();
}

SaveManagerOnline& SaveManager::Online() { return *OnlineSlot(); }

void SaveManager::GetBestResultAtLevel(int levelId, SaveManagerOnline::BestCallback success)
{
    Online().GetBestResultAtLevel(levelId, std::move(success));
}

void SaveManager::GetBestResultAtLevelFriend(int levelId, SaveManagerOnline::BestCallback success)
{
    Online().GetBestResultAtLevelFriend(levelId, std::move(success));
}

void SaveManager::UpdateFriendPlacementList() { Online().UpdateFriendPlacementList(); }

const std::vector<FriendsPlacement>* SaveManager::FriendsPlacementList() { return Online().FriendsPlacementList(); }

PictureTexture SaveManager::GetPlayerImageFromCache(const std::string& imageUrl)
{
    return Online().GetPlayerImageFromCache(imageUrl);
}

void SaveManager::AddImageToCache(const std::string& imageUrl, PictureTexture texture)
{
    Online().AddImageToCache(imageUrl, std::move(texture));
}

void SaveManager::Reset()
{
    freeTurns = false;
    freeItems = false;
    infiniteLive = false;
    allLevels = false;
    fps = false;
    news.clear();
    reviewQuestionAfter = 110;
    reviewQuestionCounter = 0;
    reviewQuestionInterval = 5;
    playerDataUpdateMax = 10;
    timeUserFriendsUpdate = 600;
    nextUpdateTimeFriends = std::chrono::system_clock::time_point::min();
    cacheTime = std::chrono::system_clock::time_point::min();
    SetBackend(nullptr);
    Online().Reset();
    PlayerNotices::Reset();
}
