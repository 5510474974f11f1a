// How long the solver takes to prove the par of planet 1's hardest level (120, par 8), of a
// middle one (112) and of the hardest ones of planet 2 (218 and 220, with ice and avalanches),
// and what one twist of the road model costs.
#include "levels/LevelValidator.h"
#include "levels/Roads.h"
#include "levels/Solver.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

LevelFile Load(int id)
{
    const std::string path = std::string(CUBEHOARD_SOURCE_DIR) + "/content/levels/" + std::to_string(id) + ".json";
    LevelCheck check = LevelValidator::CheckFile(path);
    return check.level.value_or(LevelFile{});
}

void SolveLevel(benchmark::State& state)
{
    const LevelFile level = Load(static_cast<int>(state.range(0)));
    SolverLimits limits;
    limits.seconds = 600;
    SolverResult result;
    for (auto _ : state) {
        result = Solver::Solve(level, limits);
        benchmark::DoNotOptimize(result.found);
    }
    if (!result.optimal)
        state.SkipWithError(result.Summary().c_str());
    state.counters["par"] = result.solution.twists;
    state.counters["states_kept"] = static_cast<double>(result.states);
    state.counters["ends_checked"] = static_cast<double>(result.checked);
}
BENCHMARK(SolveLevel)->Arg(120)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(SolveLevel)->Arg(112)->Unit(benchmark::kMillisecond);
BENCHMARK(SolveLevel)->Arg(218)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(SolveLevel)->Arg(220)->Unit(benchmark::kSecond)->Iterations(1);

void RoadModelTwist(benchmark::State& state)
{
    const LevelFile level = Load(120);
    Roads roads(level);
    const auto& twists = roads.Geometry().Twists();
    size_t i = 0;
    for (auto _ : state) {
        roads.Apply(twists[i++ % twists.size()].twist);
        benchmark::DoNotOptimize(roads.AstronautSlot());
    }
}
BENCHMARK(RoadModelTwist);

}  // namespace

BENCHMARK_MAIN();
