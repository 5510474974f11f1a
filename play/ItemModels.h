// Where the astronaut's suit and the ship's model come from: a model for every suit and ship of
// the catalogue, built in code in the item's colours, looked up by item id when the level's
// astronaut and ship are made. An id without a model keeps the model the level placed.
#pragma once
#include <functional>
#include <string>

class GameObject;
class Transform;

namespace ItemModels {
// Builds the model for an item id under `parent`; null when there is no such item.
using Lookup = std::function<GameObject*(const std::string& itemId, Transform* parent)>;
inline Lookup suit;
inline Lookup ship;

// What the level's astronaut model needs besides its shape: its name, layer, animator and blinks.
GameObject& DressAstronaut(GameObject& model);
// What the level's ship model needs: the seat the astronaut jumps into (its first child) and the
// ShipControl that lights its flames.
GameObject& DressShip(GameObject& rocket);
// Puts the catalogue's models behind suit and ship (unless something else is installed).
void Install();
}  // namespace ItemModels
