// The suits' and ships' colours, one per item of the catalogue (content/catalogue/items.json),
// matching their pictures on the collection page.
#include "scenery/models/Models.h"

#include <map>

namespace Models {

std::optional<ItemLook> ItemLookOf(const std::string& itemId)
{
    static const std::map<std::string, ItemLook> looks = {
        // Suits: the suit, its trim (rings, joints, antenna) and its lamps.
        {"astro1", {Color(0.96f, 0.96f, 0.98f, 1), Color(0.95f, 0.55f, 0.20f, 1), Color(0.20f, 0.28f, 0.45f, 1)}},
        {"astro2", {Color(0.70f, 0.74f, 0.82f, 1), Color(0.98f, 0.85f, 0.35f, 1), Color(0.12f, 0.16f, 0.30f, 1)}},
        {"astro3", {Color(0.78f, 0.93f, 0.98f, 1), Color(0.30f, 0.70f, 0.85f, 1), Color(0.10f, 0.35f, 0.50f, 1)}},
        {"astro4", {Color(0.45f, 0.70f, 0.38f, 1), Color(0.95f, 0.55f, 0.70f, 1), Color(0.16f, 0.30f, 0.14f, 1)}},
        {"astro5", {Color(0.22f, 0.20f, 0.22f, 1), Color(1.00f, 0.45f, 0.15f, 1), Color(0.60f, 0.10f, 0.05f, 1)}},
        {"astro6", {Color(0.80f, 0.60f, 0.30f, 1), Color(0.55f, 0.35f, 0.20f, 1), Color(0.95f, 0.85f, 0.60f, 1)}},
        {"astro7", {Color(0.55f, 0.35f, 0.85f, 1), Color(0.40f, 0.95f, 0.85f, 1), Color(0.20f, 0.10f, 0.35f, 1)}},
        // Ships: the hull, the stripes, fins and nose, and the window's glass.
        {"ship1", {Color(0.96f, 0.95f, 0.92f, 1), Color(0.91f, 0.27f, 0.24f, 1), Color(0.31f, 0.72f, 0.94f, 1)}},
        {"ship2", {Color(0.70f, 0.74f, 0.82f, 1), Color(0.98f, 0.85f, 0.35f, 1), Color(0.55f, 0.85f, 1.00f, 1)}},
        {"ship3", {Color(0.78f, 0.93f, 0.98f, 1), Color(0.30f, 0.70f, 0.85f, 1), Color(0.10f, 0.35f, 0.50f, 1)}},
        {"ship4", {Color(0.45f, 0.70f, 0.38f, 1), Color(0.95f, 0.55f, 0.70f, 1), Color(0.55f, 0.85f, 1.00f, 1)}},
        {"ship5", {Color(0.22f, 0.20f, 0.22f, 1), Color(1.00f, 0.45f, 0.15f, 1), Color(1.00f, 0.62f, 0.18f, 1)}},
        {"ship6", {Color(0.80f, 0.60f, 0.30f, 1), Color(0.55f, 0.35f, 0.20f, 1), Color(0.95f, 0.85f, 0.60f, 1)}},
        {"ship7", {Color(0.55f, 0.35f, 0.85f, 1), Color(0.40f, 0.95f, 0.85f, 1), Color(0.55f, 0.85f, 1.00f, 1)}},
    };
    const auto it = looks.find(itemId);
    if (it == looks.end())
        return std::nullopt;
    return it->second;
}

}  // namespace Models
