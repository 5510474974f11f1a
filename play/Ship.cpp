// Ship: closed until the last star, then ready to board.
#include "play/Ship.h"

#include "data/store/SaveManager.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavPiece.h"
#include "play/GameController.h"
#include "play/ItemModels.h"
#include "play/ShipControl.h"

void Ship::Awake()
{
    CheckForShipToDisplay();
    // No path leads to the ship until it is ready.
    if (Transform* tile = transform().parent()) {
        if (NavPiece* piece = tile->gameObject().GetComponentInChildren<NavPiece>(true)) {
            NavMeshTile = &piece->gameObject();
            piece->gameObject().SetActive(false);
        }
        if (GameObject* b = blockade.Get())
            b->transform().SetParent(tile, true);
    }
    anim = GetComponentInChildren<Animator>(true);
    if (SaveManager::GetPref("xray", 1) == 0)
        DeactivateXrayOnShip();
}

void Ship::Start()
{
    GameController* gc = GameController::instance.Get();
    if (gc == nullptr)
        return;
    gc->SetTarget(this);
    // Only the last star opens the ship: a level without stars would never open it.
    if (gc->StarCount() == 0 && !isReady)
        MakeShipReady();
}

void Ship::CheckForShipToDisplay()
{
    GameObject* placement = shipPlacement.Get();
    if (placement == nullptr)
        return;
    Transform* current = placement->transform().childCount() > 0 ? placement->transform().GetChild(0) : nullptr;
    if (current != nullptr)
        ship = current->gameObject().GetComponent<ShipControl>();
    if (!ItemModels::ship)
        return;
    GameObject* model = ItemModels::ship(SaveManager::GetSelectedShipId(), &placement->transform());
    if (model == nullptr)
        return;  // not in the bundle: the model placed in the scene stays
    if (current != nullptr && current != &model->transform())
        Destroy(&current->gameObject());
    model->transform().SetAsFirstSibling();
    ship = model->GetComponent<ShipControl>();
}

void Ship::MakeShipReady()
{
    isReady = true;
    if (Animator* a = anim.Get())
        a->SetTrigger("Ready");
    if (ShipControl* control = ship.Get())
        control->MakeShipReady();
    if (GameObject* tile = NavMeshTile.Get())
        tile->SetActive(true);
    if (GameObject* b = blockade.Get())
        b->SetActive(false);
}

void Ship::DeactivateXrayOnShip()
{
    if (ShipControl* control = ship.Get())
        control->XrayDisable(0);
}
