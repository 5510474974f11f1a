// A fresh player-store world per test: an empty data folder of its own (save file and
// preferences), no record loaded, the store's run values and backend back at their start, and a
// fresh engine for the run-wide managers. OnDisk() reads the save file back through its format.
#pragma once
#include "data/store/GameSaveFormat.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/Prefs.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FreshDataFolder.h"

#include <gtest/gtest.h>

namespace storetest {

class StoreTest : public support::EngineTest {
protected:
    support::FreshDataFolder dir;

    void SetUp() override
    {
        support::EngineTest::SetUp();
        SaveLoad::current.reset();
        SaveLoad::lastLoadError.reset();
        SaveManager::Reset();
    }
    void TearDown() override
    {
        SaveLoad::current.reset();
        SaveManager::Reset();
        support::EngineTest::TearDown();
    }

    // A new player's record, loaded and on disk.
    static GameSave& NewRecord(const std::string& playerId = "empty")
    {
        Result<void> made = SaveLoad::CreateNew(playerId);
        EXPECT_TRUE(made.ok()) << made.error();
        return *SaveLoad::current;
    }
    static GameSave& Current() { return *SaveLoad::current; }

    // The record as the save file holds it now.
    static GameSave OnDisk()
    {
        Result<std::vector<uint8_t>> bytes = FileIO::ReadBytes(SaveLoad::Path());
        EXPECT_TRUE(bytes.ok()) << bytes.error();
        if (!bytes.ok())
            return GameSave{};
        Result<GameSave> save = GameSaveFormat::Read(*bytes);
        EXPECT_TRUE(save.ok()) << save.error();
        return save.ok() ? *save : GameSave{};
    }
};

// A backend with an open session for `playerId`; counts the uploads asked of it.
class SessionBackend : public OfflineBackend {
public:
    explicit SessionBackend(std::string playerId) : playerId(std::move(playerId)) {}
    std::optional<std::string> SessionPlayerId() const override { return playerId; }
    void SyncPlayFab() override { ++syncs; }
    std::string playerId;
    int syncs = 0;
};

}  // namespace storetest
