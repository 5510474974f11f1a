// JungleMaker: drafts Jungle levels from their answers with LevelMaker's steps: a road laid on the
// solved cube — in pieces, joined by a pair of portals and by one-way gate pairs when the recipe
// has them — with acid, sand heaps and fly traps on it, scrambled, and kept only when the solver
// proves the par asked for and its solution meets the devices (it teleports, it pays for acid, it
// cannot do without the gates).
// `cubehoard-tool levels make-jungle` prints or writes the drafts; content/levels/3xx.json were
// made so.
#pragma once
#include "levels/LevelFile.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct JungleRecipe {
    int id = 301;
    int par = 3;
    int roadLength = 8;  // tiles from the astronaut to the ship (both pieces together)
    int stars = 1;
    int portals = 0;  // 0, or 2 joining the road's two pieces (3: one more, off the road)
    int travelLimit = 2;
    int gates = 0;  // one-way gate pairs, each joining one piece of the road to the next
    int acid = 0;
    int sand = 0;
    int flyTraps = 0;
    int strays = 8;
    bool mustTeleport = false;       // the proven solution teleports
    bool mustPayAcid = false;        // the proven solution steps onto acid
    bool devicesMustMatter = false;  // without the devices the par would differ
    bool hardest = false;            // EqualTwists among the challenges
    // Start from this level file instead of a fresh road, scrambled by scrambleMin to scrambleMax
    // more twists (a harder variant of a proven level).
    std::string from;
    int scrambleMin = 1, scrambleMax = 3;
    unsigned seed = 1;
    int attempts = 200;
    double secondsPerAttempt = 10.0;
    std::ostream* log = nullptr;  // why each attempt was dropped, when set
};

struct JungleDraft {
    LevelFile level;
    int parWithoutDevices = -1;
    int teleports = 0;
    int acidSteps = 0;
    int parWithoutGates = -1;  // -1: no solution without them, or none proven in the time
    int attempts = 0;
};

class JungleMaker {
public:
    static std::optional<JungleDraft> Make(const JungleRecipe& recipe);
};
