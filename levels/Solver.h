// Solver: the fewest twists that win a level — every star collected, then the ship reached — and
// one solution of that length in the file's action notation.
//
// Walking costs nothing, so a state is (roads and stars on every slot, the astronaut's set of
// joined tiles). The search is breadth-first over twists: 3 axes × n layers × 2 directions, and
// before each twist the astronaut may stand on any tile it can reach, which decides whether it
// rides along; every star of the astronaut's set is collected on arrival. States are kept in a
// transposition table under a 64-bit hash of their canonical form (tiles that look alike are
// alike, the astronaut's set is named by its lowest slot, and a state turned whole is the state
// itself, since no rule reads where on the cube a tile is), so each state is expanded once; twists
// that give a state already seen (an inverse right after its twist, commuting twists in the other
// order, turns of layers that only move look-alike tiles) are dropped there.
//
// The search deepens: it looks for a solution shorter than 2, 3, ... twists in turn, and in each
// round drops the states of its last layers that cannot win in the twists left: every waiting
// star, and then the ship, must be joined to some road at some moment and lie where the astronaut
// can be by then, and a state whose stars no short sequence of twists brings there is not
// expanded.
//
// The answer is exact when the search ends by itself. When it runs out of time or nodes, it
// reports the lower bound proven so far (every shorter sequence was tried) and the best solution
// a beam search found, and says so.
#pragma once
#include "levels/LevelFile.h"

#include <string>

struct SolverLimits {
    double seconds = 180.0;      // wall-clock budget of the exact search
    long long nodes = 20000000;  // distinct states kept (each costs its slots + about 25 bytes)
    // The lower bounds that cut states which cannot win in the twists left. Off, the search is a
    // plain breadth-first one: the answer must be the same, only slower (the tests hold the
    // bounds to that).
    bool lowerBounds = true;
    // A state and the same state with the whole cube turned are one state (the rules read only
    // how tiles meet, never where on the cube). Off, each is searched apart: the same answer,
    // with more states.
    bool wholeCubeTurns = true;
    // Threads that test the bounds of each new layer together (the answer and every count are
    // the same for any number).
    int threads = 1;
};

struct SolverResult {
    std::string error;        // the level cannot be searched (for example a device the solver does not model)
    bool found = false;       // `solution` holds a winning solution
    bool optimal = false;     // proven: no solution has fewer twists
    bool unsolvable = false;  // proven: every reachable state was searched and none wins
    int lowerBound = 0;       // proven: every solution needs at least this many twists
    LevelSolution solution;
    long long states = 0;   // distinct states kept for expansion
    long long checked = 0;  // states reached by the exact search and tested for a win
    double seconds = 0.0;
    std::string stopReason;  // why the exact search stopped early ("time", "nodes"), empty if it finished

    // One line: "optimal: 4 twists (12345 states, 0.21 s)" or "best found: 9 twists, lower
    // bound 7 proven (stopped: time limit)".
    std::string Summary() const;
};

class Solver {
public:
    static SolverResult Solve(const LevelFile& level, const SolverLimits& limits = {});

    // Holds the search's lower bounds to what they claim, on every state within `depth` twists
    // of the start: a state that plain search shows can win within k twists (k = 1, 2) must not
    // be cut by the bound for k, nor lose every winning last twist to the last layer's filter.
    // Empty when they hold; else the first state where one claims too much, described. Slow
    // (a plain two-twist search from every state): for tests on small levels.
    static std::string AuditBounds(const LevelFile& level, int depth);

    // Holds the folding of turned states to what it claims, on every state within `depth` twists
    // of the start: the state turned whole by each of the cube's turns is named as the state,
    // wins as it does, leads by one twist to the same states (named so) and is bounded alike.
    // Empty when it holds; else the first state and turn that break it, described.
    static std::string AuditWholeTurns(const LevelFile& level, int depth);
};
