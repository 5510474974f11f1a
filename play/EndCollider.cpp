// EndCollider: arrival in the ship.
#include "play/EndCollider.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "play/GameController.h"
#include "play/Player.h"
#include "play/Ship.h"

// Reports an arrival: whatever enters the trigger with the Player tag is marked as arrived, its
// sound is played and the x-ray view ended, and the level controller, looked up at start-up,
// decides about the win.
void EndCollider::Awake()
{
    if (GameObject* gc = GameObject::FindWithTag("GameController"))
        gameController = gc->GetComponent<GameController>();
}

void EndCollider::OnTriggerEnter(Collider& other)
{
    if (!other.transform().CompareTag("Player"))
        return;
    if (Player* player = other.gameObject().GetComponent<Player>()) {
        // Must come before CheckAllPlayersReached, which reads this mark.
        player->SetReachedTarget(true);
        player->XrayDisable(0);
    }
    if (AudioSource* sound = GetComponent<AudioSource>())
        sound->Play();
    if (Ship* ship = GetComponentInParent<Ship>())
        ship->DeactivateXrayOnShip();
    if (GameController* gc = gameController.Get())
        gc->CheckAllPlayersReached();
}
