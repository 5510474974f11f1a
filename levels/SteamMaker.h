// SteamMaker: drafts Steam planet levels from their answers. The designer writes the answer — a
// layout whose roads already lead to the ship, with the generator, cables, elevators, buttons,
// walls and gates where they belong — and the maker scrambles it with random twists, keeping a
// draft only when the solver proves the par asked for and the devices matter (without them the
// proven par differs). `cubehoard-tool levels steam-make` runs it; content/levels/5xx.json were
// made so, then named and dressed by hand.
#pragma once
#include "levels/LevelFile.h"

#include <optional>
#include <string>

struct SteamRecipe {
    std::string answer;  // the answer's level file
    int id = 501;
    int par = 4;
    int parMax = 0;       // keep a proven par from `par` up to this; 0: exactly `par`
    int scrambleMin = 0;  // twists of scramble; 0: par + 1 to par + 3
    int scrambleMax = 0;
    unsigned seed = 1;
    int attempts = 100;
    double secondsPerAttempt = 20.0;
    // Keep the first scramble whose par the search could not prove in time, with the best solution
    // it found (not marked optimal): a deep draft to measure the solver on, not a level to ship.
    bool keepUnproven = false;
};

struct SteamDraft {
    LevelFile level;
    int parWithoutDevices = -1;  // -1: unsolvable or not proven without them
    int attempts = 0;
    bool proven = true;  // false: a kept unproven draft, see `search` for how far the proof got
    std::string search;  // the solver's summary of the last search
};

class SteamMaker {
public:
    static std::optional<SteamDraft> Make(const SteamRecipe& recipe, std::string* why = nullptr);
};
