// LevelDressing: the ambient effects a level scene wears, by planet, put on once the level
// builder has made the cube: snow ground with the astronaut's trail on every tile of the Ice
// planet (roads trodden clear), the tile glow under the astronaut on road tiles, the walking dust
// coloured by planet, drifting particle clusters around the planet (moon dust, snow, spores,
// embers, steam), a start effect chosen at random, the sparkle over the ship and a satellite
// circling the planet.
#pragma once

class GameObject;
class Transform;

namespace LevelDressing {

void Dress(int planet, Transform& cubeRoot, GameObject* astronaut);

}  // namespace LevelDressing
