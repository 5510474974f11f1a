// LavaRules: what the Lava planet's devices do to the roads, shared by the road model (Roads), the
// solver and the validator, so the referee and the search read one rule.
//
// Volcano. Every volcano keeps the same rhythm: it erupts when the 1st, 3rd, 5th ... twist of the
// level has finished and its lava recedes when the next twist starts. An eruption floods the
// tiles around the volcano on its own face (the eight around it, fewer at the face's rim: the
// game finds them within 0.8 of the volcano, at its face level): an astronaut on one of them, or
// on the volcano's own tile, dies ("Lava" death); the flooded tiles cannot be walked on until the
// lava recedes, except the ship's tile, which keeps its walk target.
//
// Random lava group. Which two or three of its four tiles are lowered changes at random at every
// twist, so a level must not depend on them: the model plays every tile of a group as raised
// (closed). All four lowered opens at least what any draw opens, at any moment, so it bounds every
// outcome: a stored solution whose walks take the same roads with them all lowered takes those
// roads whatever is drawn (SolutionDependsOnGroups), and a par that stays the same with them all
// lowered for good (AllLowered, `levels prove`) is a lower bound for every sequence of draws.
#pragma once
#include "levels/CubeGeometry.h"
#include "levels/LevelFile.h"

#include <array>
#include <string>
#include <vector>

namespace LavaRules {

// Twists that finish while a volcano erupts come every second one.
constexpr int volcanoRhythm = 2;
// An eruption shows after the twist that leaves `twistsDone` twists made.
inline bool Erupted(int twistsDone) { return twistsDone % volcanoRhythm == 1; }

// The slots an eruption of a volcano on `slot` floods: the tiles around it on its face.
std::vector<int> FloodedBy(const CubeGeometry& geometry, int slot);

// The patterns a group can take (true: lowered), tiles numbered round the group: every outcome
// of the game's draw (two or three lowered, shuffled so that no entry keeps its place).
std::vector<std::array<bool, 4>> GroupPatterns();

// The level with every random lava group lowered for good (its devices gone, its tiles plain
// roads): the most the groups could ever open.
LevelFile AllLowered(const LevelFile& level);

// Faults of a level's lava devices the format cannot say by itself (empty when none): a group's
// tiles carry no star, ship, flag or astronaut and no other device; its home tile is one of them.
std::vector<std::pair<std::string, std::string>> Faults(const LevelFile& level);
// Where the stored solution depends on a random lava group (empty when it does not): a walk whose
// road would change, or become uncertain, with the group's tiles lowered.
std::vector<std::pair<std::string, std::string>> SolutionDependsOnGroups(const LevelFile& level);
// Why the solver cannot search the level's lava devices, or empty: it models volcanoes standing
// on tiles without a road (a volcano on a road is built by the game, not searched).
std::string SolverRefusal(const LevelFile& level);

}  // namespace LavaRules
