// IceTrap: counts the astronaut's entries; the second breaks the ice under it.
#include "mechanics/IceTrap.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "play/GameController.h"
#include "play/Player.h"
#include "progression/ObjectiveManager.h"

// The ice animator's clip events arrive as these messages, so the strings must equal the event
// names in IceController.
void IceTrap::Awake()
{
    HandleMessage("PlaySoundBreak", [this] { PlaySoundBreak(); });
    HandleMessage("PlaySoundFallIn", [this] { PlaySoundFallIn(); });
    HandleMessage("PlaySoundBlob", [this] { PlaySoundBlob(); });
}

void IceTrap::Start()
{
    anim = GetComponent<Animator>();
    audioSource = GetComponent<AudioSource>();
    triggeredCounter = 0;
}

// The counter decides everything: entry 1 cracks the ice, entry 2 breaks it and kills, and from
// entry 3 on nothing more is played or counted.
void IceTrap::OnTriggerEnter(Collider& other)
{
    if (!other.gameObject().CompareTag("Player"))
        return;
    triggeredCounter += 1;
    if (triggeredCounter > 2)
        return;
    // Builds the trigger name from the count, giving Break1 or Break2; the check above keeps any
    // other number out.
    if (Animator* a = anim.Get())
        a->SetTrigger("Break" + std::to_string(triggeredCounter));
    // Both the crack and the break reach these counters, so a tile that is broken adds 2 in total.
    if (GameController* gc = GameController::instance.Get())
        gc->AddToLevelSpecificMechanicCounter("CrackedIceTiles", 1);
    if (ObjectiveManager* objectives = ObjectiveManager::Instance.Get())
        objectives->UpdateObjective(ObjectiveType::CrackTiles, 1);
    if (triggeredCounter != 2)
        return;
    // The Player may sit on the collider's own object or on the object of its rigidbody, so both
    // are tried before giving up.
    Player* player = other.gameObject().GetComponent<Player>();
    if (player == nullptr && other.attachedRigidbody() != nullptr)
        player = other.attachedRigidbody()->gameObject().GetComponent<Player>();
    if (player == nullptr)
        return;
    Transform* tile = transform().parent();
    player->TriggerDeath(deathTypes::Ice, tile != nullptr ? &tile->gameObject() : nullptr);
    SinkWithTheBlock(player);
    // The astronaut's own walking takes the tile it has just entered as its parent in the same
    // physics step, before or after this: sink it again once the step is over.
    Ref<Player> drowning(player);
    Invoke(0.0f, [this, drowning] {
        if (Player* p = drowning.Get())
            SinkWithTheBlock(p);
    });
}

void IceTrap::SinkWithTheBlock(Player* player)
{
    // Skipping a player already under the block lets the immediate and the delayed call both run
    // without reparenting twice.
    if (Transform* block = iceBlockTransform.Get(); block != nullptr && player->transform().parent() != block)
        player->transform().SetParent(block, true);
}

void IceTrap::PlayOnce(const std::shared_ptr<AudioClip>& clip)
{
    if (AudioSource* source = audioSource.Get(); source != nullptr && clip)
        source->PlayOneShot(clip);
}

void IceTrap::PlaySoundBreak() { PlayOnce(breakClip); }
void IceTrap::PlaySoundFallIn() { PlayOnce(fallInClip); }
void IceTrap::PlaySoundBlob() { PlayOnce(blobClip); }
