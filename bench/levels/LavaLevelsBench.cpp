// The Lava planet: the solver proving the par of planet 4's hardest level (420) and of its
// 5×5×5 levels (411, 417), and one headless frame of a 5×5×5 level in play — 150 tiles, each
// with its lava, an eruption showing after the first twist of its solution.
#include "data/store/SaveManager.h"
#include "levels/LevelValidator.h"
#include "levels/Solver.h"
#include "mechanics/DeviceBuilders.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "play/LevelReplay.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

std::string Path(int id) { return std::string(CUBEHOARD_SOURCE_DIR) + "/content/levels/" + std::to_string(id) + ".json"; }

void SolveLavaLevel(benchmark::State& state)
{
    const LevelCheck check = LevelValidator::CheckFile(Path(static_cast<int>(state.range(0))));
    if (!check.level) {
        state.SkipWithError("the level did not load");
        return;
    }
    SolverLimits limits;
    limits.seconds = 600;
    SolverResult result;
    for (auto _ : state) {
        result = Solver::Solve(*check.level, limits);
        benchmark::DoNotOptimize(result.found);
    }
    if (!result.optimal)
        state.SkipWithError(result.Summary().c_str());
    state.counters["par"] = result.solution.twists;
    state.counters["states_kept"] = static_cast<double>(result.states);
}
BENCHMARK(SolveLavaLevel)->Arg(420)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(SolveLavaLevel)->Arg(411)->Unit(benchmark::kMillisecond);
BENCHMARK(SolveLavaLevel)->Arg(417)->Unit(benchmark::kMillisecond);

void FiveCubeFrame(benchmark::State& state)
{
    char pattern[] = "/tmp/cubehoard-bench-XXXXXX";
    if (const char* dir = mkdtemp(pattern))
        DataFolder::SetPath(dir);
    const int sink = Log::AddSink([](LogLevel, std::string_view) {});
    SaveManager::CheckSaves();
    DeviceBuilders::Install();
    LevelReplay replay;
    if (!replay.Open(Path(static_cast<int>(state.range(0)))) || !replay.WaitForPlay()) {
        state.SkipWithError("the level did not open");
        Log::RemoveSink(sink);
        return;
    }
    // Up to the first twist of the solution, so the volcano has erupted.
    for (const auto& a : replay.Level().solution->actions) {
        const Result<void> done = a.kind == SolutionActionKind::Twist  ? replay.Twist(a.tile, a.to)
                                  : a.kind == SolutionActionKind::Walk ? replay.Walk(a.tile)
                                                                       : replay.TurnTo(a.tile);
        if (!done || a.kind == SolutionActionKind::Twist)
            break;
    }
    for (auto _ : state)
        replay.Frame();
    Log::RemoveSink(sink);
}
BENCHMARK(FiveCubeFrame)->Arg(417)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
