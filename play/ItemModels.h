// Where the astronaut's suit and the ship's model come from: the content bundle of suits and
// ships that the player state store holds. Until bundles exist the lookups are empty and the
// models the level placed stay.
#pragma once
#include <functional>
#include <string>

class GameObject;
class Transform;

namespace ItemModels {
// Builds the model for an item id under `parent`; null when the bundle has no such item.
using Lookup = std::function<GameObject*(const std::string& itemId, Transform* parent)>;
inline Lookup suit;
inline Lookup ship;
} // namespace ItemModels
