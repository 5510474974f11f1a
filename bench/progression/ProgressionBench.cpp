// One UpdateObjective call as gameplay makes it (a twist, a star), including the save of the whole
// record that every counted event costs, on a mid-game player with the shipped objective list.
#include "data/store/SaveLoad.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "progression/CatalogueLoader.h"
#include "progression/ObjectiveManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Fifty levels won with medals, every objective kind counted, a few objectives completed.
GameSave MidGamePlayer()
{
    GameSave s;
    s.hrl = 311;
    s.exp = 1240;
    for (int i = 0; i < 50; ++i)
        s.le->push_back(Level{101 + (i / 20) * 100 + i % 20, -(3000 + i * 1000 + 41), true, i % 2 == 0,
                              LevelData{std::vector<bool>{true, i % 2 == 0, false}}});
    for (int k = 1; k <= 17; ++k)
        s.Objs->push_back(ObjectiveStruct{k, k == 8 ? 120 : 7});
    s.ObjsCom->insert(s.ObjsCom->end(), {"StarsTotal10", "MedalsTotal10", "Twists50", "StarsMoon10"});
    s.iul->insert(s.iul->end(), {"astro2", "ship3", "astro4"});
    s.playerId = "0123456789abcdef";
    return s;
}

class ObjectiveFixture {
public:
    ObjectiveFixture(const char* folderName) : folder(std::filesystem::temp_directory_path() / folderName)
    {
        std::filesystem::create_directories(folder);
        DataFolder::SetPath(folder.string());
        SaveLoad::current = std::make_unique<GameSave>(MidGamePlayer());
        Result<std::vector<Objective>> list =
            CatalogueLoader::LoadObjectives(std::string(CUBEHOARD_SOURCE_DIR) + "/content/catalogue/objectives.json");
        if (list)
            objectives = *list;
        error = list ? "" : list.error();
        manager = &GameObject::Create("Objectives").AddComponent<ObjectiveManager>();
        manager->objectives = objectives;
        // Dropped rather than printed: two log lines per call would time the terminal.
        sink = Log::AddSink([](LogLevel, std::string_view) {});
    }
    ~ObjectiveFixture()
    {
        Log::RemoveSink(sink);
        Destroy(manager->gameObject());
        SaveLoad::current.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::vector<Objective> objectives;
    std::string error;
    ObjectiveManager* manager = nullptr;
    int sink = 0;
};

// The common case: a twist that completes nothing (the next TwistPlanet target is far away).
void UpdateObjectiveTwist(benchmark::State& state)
{
    ObjectiveFixture fixture("cubehoard-bench-progression");
    if (!fixture.error.empty()) {
        state.SkipWithError(fixture.error.c_str());
        return;
    }
    for (auto _ : state)
        fixture.manager->UpdateObjective(ObjectiveType::TwistPlanet, 1);
}
BENCHMARK(UpdateObjectiveTwist)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
