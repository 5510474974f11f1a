// Portal: lighting up, choosing, teleporting, wearing out and collapsing.
#include "mechanics/jungle/Portal.h"

#include "data/store/SaveManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "play/DeviceMoments.h"
#include "play/GameController.h"
#include "play/Player.h"
#include "play/PlayerInput.h"
#include "progression/ObjectiveManager.h"

#include <algorithm>

namespace {
// The tiles' walk targets lie on this layer (LevelBuilder::walkLayer).
constexpr int walkTargetMask = 1 << 14;
// The rays start 0.5 from the portal's centre, so they reach 1.3 units out.
constexpr float exitRayLength = 0.8f;

// Effects are optional: a reference that is unset or whose object is gone is passed over, here and
// in StopEffect.
void PlayEffect(const Ref<ParticleSystem>& p)
{
    if (ParticleSystem* s = p.Get())
        s->Play();
}

void StopEffect(const Ref<ParticleSystem>& p)
{
    if (ParticleSystem* s = p.Get())
        s->Stop();
}

// The collider may sit on a child of the astronaut, so the object that holds its rigidbody is
// tried second. Returns null when neither has a Player.
Player* PlayerOf(Collider& other)
{
    Player* player = other.gameObject().GetComponent<Player>();
    if (player == nullptr && other.attachedRigidbody() != nullptr)
        player = other.attachedRigidbody()->gameObject().GetComponent<Player>();
    return player;
}
}  // namespace

// A static inside the function is made on first use, so the list exists by the time the first
// portal's Awake asks for it.
std::vector<Portal*>& Portal::PortalsOnScene()
{
    static std::vector<Portal*> portals;
    return portals;
}

// Adds the portal to the shared list, which Collapse and OnDestroy take it out of. The "sfx"
// setting is read here once, with 1 as the default.
void Portal::Awake()
{
    PortalsOnScene().push_back(this);
    if (portalSoundSource.Get() == nullptr)
        portalSoundSource = GetComponent<AudioSource>();
    if (AudioSource* source = portalSoundSource.Get())
        source->volume = static_cast<float>(SaveManager::GetPref("sfx", 1));
}

void Portal::Start()
{
    // The flag is static and outlives a level, so each portal clears it as it starts.
    inPortalStatic = false;
    if (Player* p = Player::basePlayer.Get())
        player = &p->transform();
}

void Portal::OnDestroy() { Unregister(); }

// Works however often it is called: a collapsed portal is already off the list when OnDestroy
// comes, and the erase then removes nothing.
void Portal::Unregister()
{
    auto& all = PortalsOnScene();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// True when no direct child is an active "RoadBlockade". Deeper descendants are not looked at, and
// a blockade that is switched off does not count.
bool Portal::CheckChilds(const Transform& t)
{
    for (int i = 0; i < t.childCount(); ++i) {
        const Transform* child = t.GetChild(i);
        if (child->CompareTag("RoadBlockade") && child->gameObject().activeInHierarchy())
            return false;
    }
    return true;
}

// Casts one ray outward from each of the four sides, along the portal's own axes so that the test
// turns with its tile. One walk target on a tile without an active road block is enough.
bool Portal::HasPossibleExit() const
{
    const Transform& self = transform();
    const Vector3 position = self.position();
    const Vector3 forward = self.forward();
    const Vector3 right = self.right();
    const Vector3 origins[4] = {position - forward * 0.5f, position + forward * 0.5f, position + right * 0.5f,
                                position - right * 0.5f};
    const Vector3 directions[4] = {-forward, forward, right, -right};
    for (int i = 0; i < 4; ++i) {
        RaycastHit hit;
        // Only the hit that the ray reports is judged; if it is not a "tileDestination", that side
        // counts as closed.
        if (!Physics::Raycast(origins[i], directions[i], hit, exitRayLength, walkTargetMask))
            continue;
        const Transform* target = hit.transform.Get();
        if (target == nullptr || !target->CompareTag("tileDestination"))
            continue;
        if (target->parent() == nullptr || CheckChilds(*target->parent()))
            return true;
    }
    return false;
}

// Lights one of two glows, depending on whether a road leads on; PortalSigns turns that into a
// beam or a cross. Passing false also stops the charge-up effect.
void Portal::MakeSelectable(bool isSelectable)
{
    if (isSelectable) {
        if (HasPossibleExit())
            PlayEffect(portalSelection);
        else
            PlayEffect(portalnotSelectable);
        return;
    }
    StopEffect(portalSelection);
    StopEffect(portalSelectedEffect);
    StopEffect(portalnotSelectable);
}

// portalSelected tells the two ways in apart: SelectPortal sets it on the destination before the
// journey, so an astronaut who walks in finds it false. An arrival does not set inPortalStatic, so
// taps do nothing until the astronaut walks into a portal again.
void Portal::OnTriggerEnter(Collider& other)
{
    if (!other.gameObject().CompareTag("Player"))
        return;
    if (!portalSelected) {
        // Walked in: the other portals light up, and twisting waits until the astronaut walks out.
        inPortalStatic = true;
        if (PlayerInput* input = PlayerInput::instance.Get())
            input->blockTwists = true;
        if (collapsed) {
            PlayEffect(portalSelection);
            return;
        }
        const std::vector<Portal*> live = PortalsOnScene();
        for (Portal* p : live)
            if (!p->collapsed)
                p->MakeSelectable(true);
        return;
    }
    if (!HasPossibleExit()) {
        // Arrived by teleport where no road leads on.
        Transform* tile = transform().parent();
        if (Player* p = PlayerOf(other))
            p->TriggerDeath(deathTypes::Portal, tile != nullptr ? &tile->gameObject() : nullptr);
        inPortalStatic = false;
        Collapse();
    }
}

void Portal::OnTriggerExit(Collider&)
{
    inPortalStatic = false;
    portalSelected = false;
    // A worn-out portal collapses before the count below, so if two were left, the other is now
    // found alone and collapses too.
    if (!collapsed && travelNum >= travelLimit)
        Collapse();
    // Skipped on the portal left by teleport: the astronaut is still in a portal, so twisting
    // stays blocked until they walk out of the destination.
    if (!usedPortal) {
        const std::vector<Portal*> live = PortalsOnScene();
        for (Portal* p : live)
            p->MakeSelectable(false);
        // A lone portal leads nowhere.
        if (PortalsOnScene().size() == 1)
            PortalsOnScene().front()->Collapse();
        if (PlayerInput* input = PlayerInput::instance.Get())
            input->blockTwists = false;
    }
    usedPortal = false;
}

// Runs on the tapped destination. The portal being left is found through the astronaut's parent,
// which is why Teleport must put the astronaut under the portal object.
void Portal::SelectPortal()
{
    if (!inPortalStatic)
        return;
    Portal* source = nullptr;
    if (Player* p = Player::basePlayer.Get())
        if (Transform* parent = p->transform().parent())
            source = parent->gameObject().GetComponent<Portal>();
    if (source == nullptr || source == this)
        return;  // standing in no portal, or tapping the one stood in: nothing to travel
    portalSelected = true;
    source->UsePortal();
    StartRoutine(Teleport(2.0f));
    PortalSound(0);
}

// Called on the portal being left. It counts the departure when the journey is chosen, while
// Teleport counts the arrival after the wait. With a limit of 2, going from A to B and back brings
// both to 2.
void Portal::UsePortal()
{
    travelNum += 1;
    PlayEffect(implosion);
    usedPortal = true;
}

Routine Portal::Teleport(float waitSecs)
{
    if (GameController* gc = GameController::instance.Get())
        gc->AddToLevelSpecificMechanicCounter("UsePortals", 2);
    // Input stays off through the charge-up, so the astronaut cannot walk away or pick another
    // portal; it is switched on again after the move.
    if (PlayerInput* input = PlayerInput::instance.Get())
        input->SetEnabled(false);
    const std::vector<Portal*> live = PortalsOnScene();
    for (Portal* p : live)
        p->MakeSelectable(false);
    PlayEffect(portalSelectedEffect);
    PortalSound(2);
    DeviceMoments::Note();
    co_await Wait::Seconds(waitSecs);
    if (ObjectiveManager* objectives = ObjectiveManager::Instance.Get())
        objectives->UpdateObjective(ObjectiveType::UsePortals, 1);
    travelNum += 1;
    // Looks the astronaut up again if Start found none or the reference has died since.
    if (player.Get() == nullptr)
        if (Player* p = Player::basePlayer.Get())
            player = &p->transform();
    if (Transform* astronaut = player.Get()) {
        astronaut->SetParent(&transform(), true);
        astronaut->SetAsFirstSibling();
        if (Transform* tile = transform().parent()) {
            astronaut->SetPosition(tile->position());
            astronaut->localRotation = tile->localRotation;
        }
    }
    if (PlayerInput* input = PlayerInput::instance.Get())
        input->SetEnabled(true);
    // Ends the charge-up effect on the destination.
    MakeSelectable(false);
}

// Shuts the tile for good: the road gives way to the block and the walk target goes, so
// HasPossibleExit on a neighbour no longer finds a way here. Setting collapsed also makes Active()
// false. Leaving the list keeps the portal from being lit again.
void Portal::Collapse()
{
    StopEffect(portalGate);
    collapsed = true;
    if (Animator* anim = GetComponent<Animator>())
        anim->SetTrigger("Collapse");
    if (GameObject* mesh = meshX.Get())
        mesh->SetActive(false);
    if (GameObject* block = roadBlockade.Get())
        block->SetActive(true);
    if (GameObject* target = tileDestination.Get())
        target->SetActive(false);
    Invoke(2.0f, [this] { PortalCollapseSound(); });
    Unregister();
}

// An index outside the list or an empty slot plays nothing, so a portal may be set up with fewer
// sounds.
void Portal::PortalSound(int id)
{
    if (id < 0 || static_cast<size_t>(id) >= sounds.size() || !sounds[static_cast<size_t>(id)])
        return;
    if (AudioSource* source = portalSoundSource.Get())
        source->PlayOneShot(sounds[static_cast<size_t>(id)]);
}

void Portal::PortalCollapseSound() { PortalSound(1); }
