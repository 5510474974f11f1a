// Player: suit, deaths, scares, x-ray and the selection marker.
#include "play/Player.h"

#include "data/store/SaveManager.h"
#include "platform/anim/Animator.h"
#include "platform/render/Renderer.h"
#include "play/CharacterMovement.h"
#include "play/CubeMotion.h"
#include "play/GameController.h"
#include "play/ItemModels.h"
#include "play/Panels.h"

// Runs one character of the level, from the suit it wears to the way it dies. Awake swaps in the
// chosen suit for the main astronaut before it looks up the model and its animator, since the
// lookup takes whatever is the first child. TriggerDeath then leads the ending: it stops the game,
// starts the animation or timed steps for the kind of death and hands GameController the delay
// before the game ends. The child order, model first and marker second, is relied on throughout.
void Player::Awake()
{
    if (name() == "BasePlayer") {
        basePlayer = this;
        CheckForCharToDisplay();
    }
    if (CharacterMovement* movement = GetComponent<CharacterMovement>())
        movement->Init();
    Transform* model = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    astro = model != nullptr ? &model->gameObject() : nullptr;
    anim = model != nullptr ? model->gameObject().GetComponent<Animator>() : nullptr;
    if (SaveManager::GetPref("xray", 1) == 0)
        XrayDisable(0);
}

void Player::OnDestroy()
{
    // Clears the shared reference only if it still points here, so a newer main astronaut is not
    // lost.
    if (basePlayer == this)
        basePlayer.Reset();
}

void Player::CheckForCharToDisplay()
{
    if (!ItemModels::suit)
        return;
    GameObject* model = ItemModels::suit(SaveManager::GetSelectedCharId(), &transform());
    if (model == nullptr)
        return;  // not in the bundle: the model placed in the scene stays
    // The supplier may hand back the model already in place, which must not be destroyed.
    if (transform().childCount() > 0 && transform().GetChild(0) != &model->transform())
        Destroy(&transform().GetChild(0)->gameObject());
    model->transform().SetParent(&transform(), false);
    // Puts the model at index 0, where Awake and XrayDisable look for it.
    model->transform().SetAsFirstSibling();
}

void Player::Activate()
{
    // A character with fewer than two children has no marker, and nothing happens.
    if (Transform* marker = transform().childCount() > 1 ? transform().GetChild(1) : nullptr)
        marker->gameObject().SetActive(true);
}

void Player::Deactivate()
{
    if (Transform* marker = transform().childCount() > 1 ? transform().GetChild(1) : nullptr)
        marker->gameObject().SetActive(false);
}

float Player::DeathPanelDelay(deathTypes type)
{
    switch (type) {
    case deathTypes::Ice: return 5.0f;
    case deathTypes::Portal: return 3.0f;
    case deathTypes::Choke:
    case deathTypes::Lava: return 2.0f;
    }
    // Reached only by a value outside the enum.
    return 2.0f;
}

void Player::SetTrigger(const std::string& triggerName) const
{
    if (Animator* a = anim.Get())
        a->SetTrigger(triggerName);
}

// Order matters: the game is stopped before the death plays, and EndGame comes last with the delay
// for that kind. Only the ice death uses moveTo. A missing cube, animator or rock skips its own
// step and the rest goes on.
void Player::TriggerDeath(deathTypes typeOfDeath, GameObject* moveTo)
{
    if (Panels::TopBarPanel* bar = Panels::TopBarPanel::Instance())
        bar->HideShowHome();
    GameController* gc = GameController::instance.Get();
    if (gc != nullptr)
        gc->StopGame(false);
    CubeMotion* cube = CubeMotion::instance.Get();
    switch (typeOfDeath) {
    case deathTypes::Choke:
        if (cube != nullptr)
            cube->ResetCubeRot();
        SetTrigger("DieChoke");
        break;
    case deathTypes::Lava:
        if (cube != nullptr)
            cube->ResetCubeRot();
        // Lava has no clip: the astronaut freezes in its current pose while the rock appears.
        if (Animator* a = anim.Get())
            a->speed = 0.0f;
        if (GameObject* r = rock.Get()) {
            r->SetActive(true);
            if (Animator* rockAnim = r->GetComponent<Animator>())
                rockAnim->SetTrigger("RockAppear");
        }
        XrayDisable(0);
        break;
    case deathTypes::Ice:
        if (CharacterMovement* movement = GetComponent<CharacterMovement>())
            movement->Stop(moveTo);
        XrayDisable(0);
        // Timed in seconds from the death: animation at 0.3, planet turned back at 0.5, frozen at
        // 4. The delay passed to EndGame is 5, so the frozen pose is held for the last second.
        Invoke(0.3f, [this] { PlayIceDeathAnim(); });
        Invoke(0.5f, [this] { ResetCube(); });
        Invoke(4.0f, [this] { StopIceDeathAnim(); });
        break;
    case deathTypes::Portal:
        XrayDisable(0);
        Invoke(0.3f, [this] { PlayIceDeathAnim(); });
        Invoke(0.5f, [this] { ResetCube(); });
        // Freezes at 2 seconds against a delay of 3, the same one-second hold as on ice.
        Invoke(2.0f, [this] { StopIceDeathAnim(); });
        break;
    }
    if (gc != nullptr)
        gc->EndGame(DeathPanelDelay(typeOfDeath));
}

void Player::PlayScareAnim()
{
    // Further scares are ignored until ResetScare runs 3 seconds later, so the clip does not
    // restart over and over.
    if (alreadyScared)
        return;
    alreadyScared = true;
    SetTrigger("ScareEruption");
    Invoke(3.0f, [this] { ResetScare(); });
}

void Player::ResetCube()
{
    if (CubeMotion* cube = CubeMotion::instance.Get())
        cube->ResetCubeRot();
}

void Player::PlayIceDeathAnim() { SetTrigger("Drown"); }

void Player::StopIceDeathAnim()
{
    if (Animator* a = anim.Get())
        a->speed = 0.0f;
}

void Player::XrayDisable(int value)
{
    GameObject* model = astro.Get();
    // Falls back to the first child while astro is not set.
    if (model == nullptr && transform().childCount() > 0)
        model = &transform().GetChild(0)->gameObject();
    if (model == nullptr)
        return;
    for (Renderer* r : model->GetComponentsInChildren<Renderer>(true))
        if (MaterialPtr m = r->material())
            m->SetFloat("_Fade", static_cast<float>(value));
}

// Gives the direct parent, or null at the top. PlayerInput::Tap looks one level higher for the
// tile that is tapped.
GameObject* Player::GetPlayerTile() const
{
    Transform* parent = transform().parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}
