// Every suit and ship of the catalogue has its model, in its own colours, and a level shows the
// equipped ones: the astronaut wears the suit, the ship is the equipped ship, and it still works
// as the level's ship (the astronaut boards it and the level is won).
#include "tests/play/PlayFixtures.h"

#include "platform/core/Scene.h"
#include "platform/render/MeshFilter.h"
#include "play/ItemModels.h"
#include "play/LevelBuilder.h"
#include "play/Player.h"
#include "play/Ship.h"
#include "scenery/models/Models.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

using playfixtures::LevelTest;
// The level fixture under the name of what these tests cover.
using ItemModelsTest = LevelTest;

namespace {
// The colour of the first vertex of a model's part: the suit's or hull's own colour.
Color PartColour(const GameObject& model, const std::string& part)
{
    const Transform* t = model.transform().Find(part);
    const MeshFilter* filter = t != nullptr ? t->gameObject().GetComponent<MeshFilter>() : nullptr;
    if (filter == nullptr || filter->mesh() == nullptr || filter->mesh()->colors.empty())
        return Color(0, 0, 0, 0);
    return filter->mesh()->colors.front();
}

bool Same(const Color& a, const Color& b)
{
    return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f;
}
}  // namespace

TEST_F(ItemModelsTest, EveryCatalogueItemHasItsOwnModel)
{
    LevelBuilder::RegisterTemplates();
    std::ifstream in(LevelBuilder::ContentDir() + "/catalogue/items.json");
    ASSERT_TRUE(in.good());
    const nlohmann::json items = nlohmann::json::parse(in)["items"];
    ASSERT_FALSE(items.empty());
    std::vector<Color> seen;
    for (const nlohmann::json& item : items) {
        const std::string id = item["itemId"];
        SCOPED_TRACE(id);
        const bool suit = item["type"] == "Suit";
        GameObject* model = suit ? ItemModels::suit(id, nullptr) : ItemModels::ship(id, nullptr);
        ASSERT_NE(model, nullptr);
        const std::optional<Models::ItemLook> look = Models::ItemLookOf(id);
        ASSERT_TRUE(look.has_value());
        const Color colour = PartColour(*model, "Body");
        EXPECT_TRUE(Same(colour, look->main));
        if (!suit) {
            EXPECT_EQ(model->transform().GetChild(0)->name(), "Seat") << "the astronaut boards through the seat";
        }
    }
    EXPECT_EQ(ItemModels::suit("no-such-suit", nullptr), nullptr);
}

TEST_F(ItemModelsTest, ALevelShowsTheEquippedSuitAndShip)
{
    SaveManager::SetSelectedCharId("astro3");
    SaveManager::SetSelectedShipId("ship5");
    OpenAndPlay(playfixtures::oneTwist);
    const GameObject& suit = Player::basePlayer->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(Same(PartColour(suit, "Body"), Models::ItemLookOf("astro3")->main));
    const Ship* ship = FindObjectOfType<Ship>();
    ASSERT_NE(ship, nullptr);
    const GameObject& rocket = ship->shipPlacement->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(Same(PartColour(rocket, "Body"), Models::ItemLookOf("ship5")->main));
    const ReplayOutcome outcome = replay.PlaySolution();
    EXPECT_TRUE(outcome.won) << outcome.failure;
}
