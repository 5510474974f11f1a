// LevelMaker: drafts puzzles from their answers, for the level designer. It lays a winding road
// from the astronaut to the ship (stars and devices on it, a few stray roads beside it), scrambles
// it with random twists, and keeps the draft only when the solver proves its par is the one asked
// for and its solution crosses the devices. `cubehoard-tool levels make` prints or writes the
// drafts; the designer picks, names and places them (content/levels/2xx.json were made so).
#pragma once
#include "levels/LevelFile.h"
#include "levels/Roads.h"
#include "levels/Solver.h"

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

class CubeGeometry;

struct LevelRecipe {
    int id = 201;
    std::string theme = "ice";
    int par = 3;         // the proven optimum wanted
    int roadLength = 8;  // tiles on the road from the astronaut to the ship, both included
    int stars = 1;
    int ice = 0;         // ice tiles on the road
    int avalanches = 0;  // avalanche tiles on the road (the astronaut's tile may be one)
    int strays = 8;      // roads off the route
    int props = 0;       // decorations on bare tiles
    int asteroids = 0;   // asteroid tiles on the road (closing behind the astronaut, as avalanches)
    int volcanoes = 0;   // volcanoes on bare tiles beside the road (their eruptions flood it)
    int size = 3;        // the cube: 3 or 5
    // The devices must matter: without them the level would be solved in fewer twists.
    bool devicesMustMatter = false;
    // Start from this level file instead of a fresh road: one or two more twists of scramble
    // (a harder variant of a proven level).
    std::string from;
    unsigned seed = 1;
    int attempts = 200;
    double secondsPerAttempt = 20.0;
};

struct LevelDraft {
    LevelFile level;  // with its proven solution and challenges
    int parWithoutDevices = -1;
    int attempts = 0;
};

class LevelMaker {
public:
    // The first draft that meets the recipe, or none after its attempts.
    static std::optional<LevelDraft> Make(const LevelRecipe& recipe);
    // The challenges of a solved level by the design rules: MaxTwists par + 1 (par + 2 from par
    // 6), MaxTime 20 s per twist of par (at least 30 s; on the hardest EqualTwists takes its
    // place), then CrackedIceTiles (as many as the solution cracks) where the level has ice.
    static std::vector<LevelChallenge> Challenges(const LevelFile& level, int crackedIce, bool hardest);

    // The steps every planet's maker takes, in this order: a route, its roads (or a level file to
    // start from), the scramble, the proof.
    // The level file as the layout of level `id`, its solution and challenges left out; none when
    // it is not a valid level.
    static std::optional<LevelFile> StartFrom(const std::string& file, int id);
    // A self-avoiding walk of `length` slots over places not in `taken` (nor beside them when
    // `apart`, so that two pieces of a road never join); empty when stuck.
    static std::vector<int> RandomRoute(const CubeGeometry& g, int length, std::mt19937& rng, const std::set<int>& taken = {},
                                        bool apart = false);
    // The route's roads joined end to end, added to the level's tiles (a route of one tile gets a
    // dead end).
    static void LayRoad(LevelFile& level, const CubeGeometry& g, const std::vector<int>& route);
    // The solved layout carried apart by `twists` random twists (the astronaut, stars and devices
    // ride along), the flag put beside the ship as it lies then (a twist may carry the old one off).
    static LevelFile Scramble(const LevelFile& solved, const CubeGeometry& g, int twists, std::mt19937& rng);
    // The optimum the solver proves within `seconds`, or -1.
    static int ProvenPar(const LevelFile& level, double seconds, SolverResult* out = nullptr);
    // A draft is kept when it is valid, the solver proves `par` and its solution wins in the road
    // model: then the level carries that solution and the play of it is returned; otherwise
    // `why` (when given) says what failed.
    static std::optional<SolutionPlay> Prove(LevelFile& level, int par, double seconds, std::string* why = nullptr);
};
