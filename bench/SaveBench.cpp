// The save file's cost: writing and reading a full record (100 levels, every list filled), the
// NRBF parse alone in MB/s, and a whole Save() with its fsync and rename.
#include "data/store/GameSaveFormat.h"
#include "data/store/SaveLoad.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/nrbf/NrbfReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Each value follows from a loop index or a constant, with no clock or random source, so the
// benchmarks below all work on the same record.
GameSave FullRecord()
{
    GameSave s;
    s.hrl = 1010;
    s.exp = 4321;
    for (int i = 0; i < 100; ++i) {
        Level l;
        // Ten ids in each hundred: i = 37 gives 101 + 300 + 7 = 408, and the last, i = 99, gives
        // 1010, the value hrl holds above.
        l.levelId = 101 + (i / 10) * 100 + i % 10;
        l.score = -(i * 1000 + 37);
        l.syncedStat = i % 2 == 0;
        // Periods of two and three put all four combinations of the two flags into the list.
        l.syncedData = i % 3 == 0;
        l.levelData.objectives = std::vector<bool>{true, i % 2 == 0, false};
        s.le->push_back(l);
    }
    for (int i = 0; i < 12; ++i)
        s.Objs->push_back(ObjectiveStruct{i, i * 50});
    for (int i = 0; i < 30; ++i)
        s.ObjsCom->push_back("objective-" + std::to_string(i));
    for (int i = 0; i < 20; ++i)
        s.iul->push_back((i % 2 == 0 ? "astro" : "ship") + std::to_string(i));
    s.playerId = "0123456789abcdef0123456789abcdef";
    return s;
}

void WriteFullRecord(benchmark::State& state)
{
    const GameSave record = FullRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> out = GameSaveFormat::Write(record);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WriteFullRecord);

void ReadFullRecord(benchmark::State& state)
{
    // Written once before the loop, so the timing covers reading alone.
    const std::vector<uint8_t> bytes = GameSaveFormat::Write(FullRecord());
    for (auto _ : state) {
        Result<GameSave> save = GameSaveFormat::Read(bytes);
        if (!save)
            state.SkipWithError(save.error().c_str());
        benchmark::DoNotOptimize(save);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReadFullRecord);

// Takes the same bytes as ReadFullRecord but stops at the graph, without asking for a GameSave, so
// the two results can be compared directly.
void ParseGraphOnly(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = GameSaveFormat::Write(FullRecord());
    // Built outside the loop to keep its cost out of the parse figure.
    const nrbf::MemberSchema schema = GameSaveFormat::Schema();
    for (auto _ : state) {
        Result<nrbf::Graph> graph = nrbf::NrbfReader::Read(bytes, schema);
        benchmark::DoNotOptimize(graph);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ParseGraphOnly);

void SaveToDisk(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "cubehoard-bench-save";
    std::filesystem::create_directories(folder);
    // Set before the first Save(), so the benchmark writes to its own temporary folder.
    DataFolder::SetPath(folder.string());
    // Save() takes no argument: the record has to be in this shared pointer before the loop
    // starts.
    SaveLoad::current = std::make_unique<GameSave>(FullRecord());
    for (auto _ : state) {
        Result<void> saved = SaveLoad::Save();
        if (!saved)
            state.SkipWithError(saved.error().c_str());
    }
    // The pointer outlives this function, so the record is released here.
    SaveLoad::current.reset();
    std::filesystem::remove_all(folder);
}
// Each Save logs "saved game"; the line goes to stderr, which is part of what the game pays.
BENCHMARK(SaveToDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
