// How long the solver takes to prove the par of planet 1's hardest level (120, par 8), of a
// middle one (112), of the hardest ones of planet 2 (218 and 220, with ice and avalanches), of
// planet 3's last and its slowest (320, 319), of a 5×5×5 Steam level (510), of made-up deeper
// levels (a winding road on a 3×3×3 cube scrambled by ten twists, and on a 5×5×5 cube by
// eight), of planet 5's hardest level (on one thread and on two, as CI has), of every shipped
// level proven in a row (the total CPU a proof of them all costs), and what one twist of the road
// model costs.
#include "levels/LevelMaker.h"
#include "levels/LevelValidator.h"
#include "levels/Roads.h"
#include "levels/Solver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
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
// Planet 3's last level: portals, acid, a sand heap and a fly trap carried in the search's state.
BENCHMARK(SolveLevel)->Arg(320)->Unit(benchmark::kSecond)->Iterations(1);
// Planet 3's slowest proof (portals and sand: no lower bounds, since portals carry the astronaut
// off the joined roads), and a 5×5×5 Steam level (thirty twists a layer, the power network).
BENCHMARK(SolveLevel)->Arg(319)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(SolveLevel)->Arg(510)->Unit(benchmark::kSecond)->Iterations(1);

// A winding road of `length` tiles from the astronaut to the ship, two stars on it, stray roads
// about, on a cube of `size`, scrambled by `twists` random twists, each about another axis than
// the one before (a fixed seed: the same level every run).
LevelFile Scrambled(int size, int length, int twists, unsigned seed)
{
    const CubeGeometry g(size);
    std::mt19937 rng(seed);
    std::vector<int> route;
    while (static_cast<int>(route.size()) < length) {
        route = {static_cast<int>(rng() % static_cast<unsigned>(g.SlotCount()))};
        while (static_cast<int>(route.size()) < length) {
            std::vector<int> next;
            for (int side = 0; side < 4; ++side) {
                const int n = g.Neighbour(route.back(), side).slot;
                if (std::find(route.begin(), route.end(), n) == route.end())
                    next.push_back(n);
            }
            if (next.empty())
                break;
            route.push_back(next[rng() % next.size()]);
        }
    }
    LevelFile level;
    level.id = 120;
    level.planet = 1;
    level.size = size;
    LevelMaker::LayRoad(level, g, route);
    level.astronaut = g.Slot(route.front()).ref;
    level.ship = {g.Slot(route.back()).ref, g.Slot(g.Neighbour(route.back(), 0).slot).ref};
    level.stars = {{g.Slot(route[route.size() / 3]).ref, StarKind::Low},
                   {g.Slot(route[2 * route.size() / 3]).ref, StarKind::Low}};
    const RoadShape shapes[] = {RoadShape::S, RoadShape::C, RoadShape::T, RoadShape::D};
    for (int k = 0; k < 2 * size; ++k) {
        const TileRef at = g.Slot(static_cast<int>(rng() % static_cast<unsigned>(g.SlotCount()))).ref;
        if (level.FindTile(at) == nullptr && at != level.ship.flag)
            level.tiles.push_back({at, shapes[rng() % 4], static_cast<int>(rng() % 4), false});
    }
    Roads roads(level);
    int axis = -1;
    for (int k = 0; k < twists; ++k) {
        Twist t;
        do
            t = g.Twists()[rng() % g.Twists().size()].twist;
        while (t.axis == axis);
        axis = t.axis;
        roads.Apply(t);
    }
    return roads.Snapshot(level);
}

void SolveMadeUp(benchmark::State& state)
{
    const LevelFile level = Scrambled(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                      static_cast<int>(state.range(2)), static_cast<unsigned>(state.range(3)));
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
// Arguments: cube size, road length, scramble twists, seed.
BENCHMARK(SolveMadeUp)->Args({3, 10, 10, 2})->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(SolveMadeUp)->Args({5, 14, 8, 1})->Unit(benchmark::kSecond)->Iterations(1);

// The Steam planet's hardest level (the highest par of 501-520; the first such on a tie): its
// power network, buttons and gates make the search carry device states. The argument is the
// solver's threads.
void SolveHardestSteamLevel(benchmark::State& state)
{
    LevelFile hardest;
    for (int id = 501; id <= 520; ++id) {
        LevelFile level = Load(id);
        if (level.solution && (!hardest.solution || level.solution->twists > hardest.solution->twists))
            hardest = std::move(level);
    }
    if (!hardest.solution) {
        state.SkipWithError("no Steam level");
        return;
    }
    SolverLimits limits;
    limits.seconds = 600;
    limits.threads = static_cast<int>(state.range(0));
    SolverResult result;
    for (auto _ : state) {
        result = Solver::Solve(hardest, limits);
        benchmark::DoNotOptimize(result.found);
    }
    if (!result.optimal)
        state.SkipWithError(result.Summary().c_str());
    state.counters["level"] = hardest.id;
    state.counters["par"] = result.solution.twists;
    state.counters["states_kept"] = static_cast<double>(result.states);
}
BENCHMARK(SolveHardestSteamLevel)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Every shipped level's par proven, as CI's proof does it (one after another here): the total.
void ProveEveryLevel(benchmark::State& state)
{
    std::vector<LevelFile> levels;
    for (int planet = 1; planet <= 5; ++planet)
        for (int day = 1; day <= 20; ++day) {
            LevelFile level = Load(planet * 100 + day);
            if (level.solution)
                levels.push_back(std::move(level));
        }
    SolverLimits limits;
    limits.seconds = 600;
    int unproven = 0;
    for (auto _ : state) {
        unproven = 0;
        for (const LevelFile& level : levels) {
            const SolverResult result = Solver::Solve(level, limits);
            unproven += result.optimal && result.solution.twists == level.solution->twists ? 0 : 1;
        }
    }
    if (unproven > 0)
        state.SkipWithError((std::to_string(unproven) + " level(s) not proven").c_str());
    state.counters["levels"] = static_cast<double>(levels.size());
}
BENCHMARK(ProveEveryLevel)->Unit(benchmark::kSecond)->Iterations(1);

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
