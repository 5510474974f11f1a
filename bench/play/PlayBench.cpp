// Level-play benchmarks: one headless frame of a 3×3×3 level with the astronaut walking (update,
// physics triggers, navigation), and a whole stored solution replayed, as a multiple of real time.
#include "data/store/SaveManager.h"
#include "levels/LevelParser.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "play/CharacterMovement.h"
#include "play/LevelReplay.h"
#include "play/Player.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {
// A road along the front's middle row and over the edge to the ship, four stars, one twist of
// slack for the solution's walk.
const char* const level = R"({
  "format": 1, "id": 101, "theme": "moon", "size": 3,
  "tiles": [
    {"tile": "front,1,0", "shape": "S", "turn": 1}, {"tile": "front,1,1", "shape": "S", "turn": 1},
    {"tile": "front,1,2", "shape": "S", "turn": 1}, {"tile": "right,1,0", "shape": "S", "turn": 1},
    {"tile": "right,1,1", "shape": "S", "turn": 1}, {"tile": "right,1,2", "shape": "S", "turn": 1},
    {"tile": "up,0,0", "shape": "X"}, {"tile": "up,1,1", "shape": "T", "turn": 2}
  ],
  "astronaut": "front,1,0",
  "ship": {"tile": "right,1,2", "flag": "right,0,2"},
  "stars": [{"tile": "front,1,1"}, {"tile": "front,1,2"}, {"tile": "right,1,0"}, {"tile": "right,1,1", "kind": "high"}],
  "solution": {"twists": 0, "optimal": true,
               "actions": ["walk front,1,1", "walk front,1,2", "walk right,1,0", "walk right,1,1", "walk right,1,2"]}
})";

// Parses the text anew on each call, so every caller gets its own copy.
LevelFile Level() { return *LevelParser::Parse(level).level; }

// Setup that lasts as long as the object. Each benchmark declares it before its LevelReplay: the
// folder and sink are ready when the level opens, and the replay, destroyed first, still logs into
// the silent sink.
struct Quiet {
    Quiet()
    {
        // mkdtemp writes the unique name over the six X's, so this must be a writable array; on
        // failure it returns null and the data folder is left as it was.
        char pattern[] = "/tmp/cubehoard-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            DataFolder::SetPath(dir);
        sink = Log::AddSink([](LogLevel, std::string_view) {});
        // Comes last, once the folder and the sink are in place.
        SaveManager::CheckSaves();
    }
    ~Quiet() { Log::RemoveSink(sink); }
    int sink = 0;
};

void HeadlessFrameWalking(benchmark::State& state)
{
    Quiet quiet;
    LevelReplay replay;
    // WaitForPlay runs only if Open succeeded.
    if (!replay.Open(Level()) || !replay.WaitForPlay()) {
        state.SkipWithError("the level did not open");
        return;
    }
    // Back and forth between two tiles, so every frame walks and queries paths now and then.
    const TileRef ends[2] = {{CubeFace::Front, 1, 0}, {CubeFace::Right, 1, 0}};
    // The astronaut already stands on ends[0], so the first walk goes to ends[1], three tiles
    // along the road: front 1,1, front 1,2, right 1,0.
    int next = 1;
    for (auto _ : state) {
        CharacterMovement* movement = Player::basePlayer->GetComponent<CharacterMovement>();
        // A new walk is ordered only once the last has ended. This happens inside the timed loop,
        // so the path query counts towards the frame that starts it.
        if (!movement->IsPlayerInMove()) {
            movement->movePlayer(replay.FaceAt(ends[next]), false);
            // Swaps the target: 1 becomes 0, 0 becomes 1.
            next = 1 - next;
        }
        replay.Frame();
    }
    state.SetLabel("3x3x3 level, astronaut walking, 60 Hz frames");
    Engine::Reset();
}
BENCHMARK(HeadlessFrameWalking)->Unit(benchmark::kMicrosecond);

// The same level and frame call with no walk ordered, so the gap to HeadlessFrameWalking is what
// walking adds.
void HeadlessFrameIdle(benchmark::State& state)
{
    Quiet quiet;
    LevelReplay replay;
    if (!replay.Open(Level()) || !replay.WaitForPlay()) {
        state.SkipWithError("the level did not open");
        return;
    }
    for (auto _ : state)
        replay.Frame();
    state.SetLabel("3x3x3 level, standing");
    Engine::Reset();
}
BENCHMARK(HeadlessFrameIdle)->Unit(benchmark::kMicrosecond);

void FullReplay(benchmark::State& state)
{
    Quiet quiet;
    // Parsed once, outside the loop; each pass then opens a fresh replay from it.
    const LevelFile file = Level();
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        // Taken before the replay exists, so wall includes opening the level as well as playing
        // it. It is read again before the replay is destroyed, so teardown counts only in the
        // benchmark's own time.
        const auto start = std::chrono::steady_clock::now();
        LevelReplay replay;
        if (!replay.Open(file)) {
            state.SkipWithError("the level did not open");
            return;
        }
        const ReplayOutcome outcome = replay.PlaySolution();
        if (!outcome.won) {
            state.SkipWithError(outcome.failure.c_str());
            return;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += outcome.simulatedSeconds;
    }
    // Both are sums over all passes: 12 simulated seconds in 0.05 real ones would give 240.
    state.counters["xRealTime"] = wall > 0 ? simulated / wall : 0.0;
    state.counters["simulatedSeconds"] = simulated / static_cast<double>(state.iterations());
    Engine::Reset();
}
BENCHMARK(FullReplay)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
