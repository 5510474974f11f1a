// Planet 2 in play: one headless frame of an ice level with snow ground and devices while the
// astronaut walks (update, triggers, the snow trail, navigation), and every stored solution of
// planets 1 and 2 replayed through the game, as a multiple of real time.
#include "data/store/SaveManager.h"
#include "levels/LevelParser.h"
#include "mechanics/DeviceBuilders.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "play/CharacterMovement.h"
#include "play/LevelBuilder.h"
#include "play/LevelReplay.h"
#include "play/Player.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {
struct Quiet {
    Quiet()
    {
        char pattern[] = "/tmp/cubehoard-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            DataFolder::SetPath(dir);
        sink = Log::AddSink([](LogLevel, std::string_view) {});
        SaveManager::CheckSaves();
        DeviceBuilders::Install();
    }
    ~Quiet() { Log::RemoveSink(sink); }
    int sink = 0;
};

std::string Path(int id) { return std::string(CUBEHOARD_SOURCE_DIR) + "/content/levels/" + std::to_string(id) + ".json"; }

void IceLevelFrameWalking(benchmark::State& state)
{
    Quiet quiet;
    LevelReplay replay;
    const int id = static_cast<int>(state.range(0));
    if (!replay.Open(Path(id)) || !replay.WaitForPlay()) {
        state.SkipWithError("the level did not open");
        return;
    }
    // Walk the first walk of the solution again and again, timing frames while walking.
    const LevelFile& level = replay.Level();
    TileRef target = level.astronaut;
    for (const auto& a : level.solution->actions)
        if (a.kind == SolutionActionKind::Walk) {
            target = a.tile;
            break;
        }
    for (auto _ : state) {
        state.PauseTiming();
        if (!replay.Walk(target))
            (void)replay.Walk(level.astronaut);
        state.ResumeTiming();
        replay.Frame();
    }
}
BENCHMARK(IceLevelFrameWalking)->Arg(213)->Unit(benchmark::kMicrosecond);

void ReplayPlanetsOneAndTwo(benchmark::State& state)
{
    Quiet quiet;
    double simulated = 0.0, wall = 0.0;
    int won = 0, levels = 0;
    for (auto _ : state) {
        for (int planet = 1; planet <= 2; ++planet)
            for (int day = 1; day <= 20; ++day) {
                LevelReplay replay;
                const auto start = std::chrono::steady_clock::now();
                if (!replay.Open(Path(planet * 100 + day)))
                    continue;
                const ReplayOutcome outcome = replay.PlaySolution();
                wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                simulated += outcome.simulatedSeconds;
                won += outcome.won ? 1 : 0;
                ++levels;
            }
    }
    state.counters["levels"] = levels;
    state.counters["won"] = won;
    state.counters["simulated_s"] = simulated;
    state.counters["x_real_time"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(ReplayPlanetsOneAndTwo)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
