// The suits' and ships' models; see the header.
#include "play/ItemModels.h"

#include "platform/anim/Animator.h"
#include "play/Helmet2Animations.h"
#include "play/LevelBuilder.h"
#include "play/PlayAnimations.h"
#include "play/ShipControl.h"
#include "scenery/models/Models.h"

namespace ItemModels {

// Turns bare astronaut and rocket models into ones the level can animate, and fills the two lookup
// slots with functions that find an item's look, build its model and dress it. The models a level
// places itself go through the same dressing functions.
GameObject& DressAstronaut(GameObject& model)
{
    model.name = "Astronaut";
    model.layer = LevelBuilder::characterLayer;
    Animator& anim = model.AddComponent<Animator>();
    anim.SetController(PlayAnimations::Astronaut());
    model.AddComponent<Helmet2Animations>().animator = &anim;
    return model;
}

GameObject& DressShip(GameObject& rocket)
{
    rocket.name = "Rocket";
    GameObject& seat = GameObject::Create("Seat", &rocket.transform());
    seat.layer = rocket.layer;
    seat.transform().localPosition = Vector3(0.0f, 0.75f, 0.0f);
    // The rocket's parts are already its children, so the seat has to be moved ahead of them to be
    // found as the first child.
    seat.transform().SetAsFirstSibling();
    ShipControl& control = rocket.AddComponent<ShipControl>();
    // Parts are found by name; without a match the control's field keeps its default.
    if (Transform* t = rocket.transform().Find("tinyReadyFlame"))
        control.tinyReadyFlame = &t->gameObject();
    if (Transform* t = rocket.transform().Find("flames"))
        control.flames = &t->gameObject();
    if (Transform* t = rocket.transform().Find("Smoke"))
        control.Smoke = &t->gameObject();
    return rocket;
}

void Install()
{
    // A slot that is already filled stays as it is, so calling this again changes nothing.
    if (!suit)
        suit = [](const std::string& itemId, Transform* parent) -> GameObject* {
            const std::optional<Models::ItemLook> look = Models::ItemLookOf(itemId);
            return look ? &DressAstronaut(Models::CreateAstronaut(parent, *look)) : nullptr;
        };
    if (!ship)
        ship = [](const std::string& itemId, Transform* parent) -> GameObject* {
            const std::optional<Models::ItemLook> look = Models::ItemLookOf(itemId);
            return look ? &DressShip(Models::CreateRocket(1, parent, *look)) : nullptr;
        };
}

}  // namespace ItemModels
