// SteamMaker: scramble an answer, prove the par, check the devices matter.
#include "levels/SteamMaker.h"

#include "levels/CubeGeometry.h"
#include "levels/LevelMaker.h"
#include "levels/LevelValidator.h"
#include "levels/Roads.h"
#include "levels/Solver.h"

#include <algorithm>
#include <random>

namespace {
// Device types listed here stay in the bare level that Make solves for comparison, so they never
// count as the reason a par changed. Any type not listed is stripped there.
bool Decoration(const std::string& type)
{
    return type == "props" || type == "laser" || type == "solarPanels" || type == "blueWalls";
}
}  // namespace

std::optional<SteamDraft> SteamMaker::Make(const SteamRecipe& r, std::string* why)
{
    const LevelCheck check = LevelValidator::CheckFile(r.answer);
    if (!check.level) {
        if (why != nullptr)
            *why = r.answer + ": cannot be read";
        return std::nullopt;
    }
    LevelFile answer = *check.level;
    answer.id = r.id;
    // The planet is the id's hundreds by integer division: id 312 gives planet 3.
    answer.planet = r.id / 100;
    answer.solution.reset();
    answer.challenges.clear();
    const CubeGeometry g(answer.size);
    // One generator runs through all attempts, so each scramble differs while the same seed
    // repeats the same sequence of draws.
    std::mt19937 rng(r.seed);
    const int lo = r.scrambleMin > 0 ? r.scrambleMin : r.par + 1;
    // With par 5 and no scramble limits set, lo is 6 and hi is 8, so 6 to 8 twists are drawn. The
    // outer max keeps hi from falling below lo, which keeps the modulus below at 1 or more.
    const int hi = std::max(lo, r.scrambleMax > 0 ? r.scrambleMax : r.par + 3);
    SolverLimits limits;
    limits.seconds = r.secondsPerAttempt;
    std::string last;  // why the last attempt was dropped
    for (int attempt = 1; attempt <= r.attempts; ++attempt) {
        Roads scrambled(answer);
        const int twists = lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
        for (int i = 0; i < twists; ++i)
            scrambled.Apply(g.Twists()[rng() % g.Twists().size()].twist);
        LevelFile level = scrambled.Snapshot(answer);
        // The flag beside the ship as it lies now, on a tile without a road where there is one.
        const int ship = g.SlotOf(level.ship.at);
        // The flag is set before each test, so when all four neighbours carry a road it stays on
        // the last one tried.
        for (int side = 0; side < 4; ++side) {
            const int n = g.Neighbour(ship, side).slot;
            level.ship.flag = g.Slot(n).ref;
            const LevelTile* t = level.FindTile(g.Slot(n).ref);
            if (t == nullptr || !t->shape)
                break;
        }
        if (const auto issues = LevelValidator::Validate(level); !issues.empty()) {
            last = "a scramble is not a valid level: " + issues.front().message;
            continue;
        }
        const SolverResult solved = Solver::Solve(level, limits);
        const int parMax = std::max(r.par, r.parMax);
        // A search that stopped without proof is accepted here if its lower bound already reaches
        // the par. This path returns before the replay and the device comparison, hence the -1 and
        // false.
        if (r.keepUnproven && !solved.optimal && !solved.unsolvable && solved.error.empty() && solved.lowerBound >= r.par) {
            if (solved.found)
                level.solution = solved.solution;
            return SteamDraft{level, -1, attempt, false, solved.Summary()};
        }
        if (!solved.found || !solved.optimal || solved.solution.twists < r.par || solved.solution.twists > parMax) {
            last = "the last scramble's par: " + solved.Summary();
            continue;
        }
        level.solution = solved.solution;
        if (!Roads::Play(level, level.solution->actions).won)
            continue;
        LevelFile bare = level;
        bare.devices.erase(
            std::remove_if(bare.devices.begin(), bare.devices.end(), [](const LevelDevice& d) { return !Decoration(d.type); }),
            bare.devices.end());
        const SolverResult without = Solver::Solve(bare, limits);
        // -1 stands for no proven par without the devices. It can't equal a twist count, so such a
        // draft passes the test below.
        const int parWithout = without.found && without.optimal ? without.solution.twists : -1;
        if (parWithout == solved.solution.twists) {
            last = "the devices did not change the par";
            continue;
        }
        level.challenges = LevelMaker::Challenges(level, 0, solved.solution.twists >= 10);
        // The first validation ran before the solution and challenges were added, so the finished
        // level is checked again.
        if (!LevelValidator::Validate(level).empty())
            continue;
        return SteamDraft{level, parWithout, attempt, true, solved.Summary()};
    }
    if (why != nullptr)
        *why = "no draft met the recipe in " + std::to_string(r.attempts) + " attempts (" + last + ")";
    return std::nullopt;
}
