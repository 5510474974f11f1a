// The level start card.
#include "ui/LevelStartPanelIngame.h"

#include "play/GameController.h"
#include "progression/LevelManager.h"
#include "ui/PanelAnimator.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

// Shows the card for one level and passes the player's choice on. ShowLevelPanel stores the level,
// its mission and a start callback, then fires the Show trigger. StartClicked hides the card and
// runs that callback, while HomeClicked hides it and asks the game controller to go home. Build
// leaves the card inactive, so ShowLevelPanel has to activate it first.
LevelStartPanelIngame* LevelStartPanelIngame::Instance() { return Widgets::FindInstance(instance, "LevelStartPanelIngame"); }

void LevelStartPanelIngame::Awake() { instance = this; }
void LevelStartPanelIngame::OnDestroy()
{
    // Clear the reference only while it points here, so a panel destroyed late does not unregister
    // its replacement.
    if (instance.Get() == this)
        instance = nullptr;
}

void LevelStartPanelIngame::ShowLevelPanel(int levelId, const MissionData& missionToPlay, std::function<void()> callbackStart)
{
    gameObject().SetActive(true);
    LevelSlots::UpdateLeaderboard(leaderboard.Get(), levelId);
    startCallbackAction = std::move(callbackStart);
    tmpMission = missionToPlay;
    tmpClickedLevel = levelId;
    LevelSlots::ShowLevelSummary(levelName, bestResult, challengeGroup, levelId, missionToPlay);
    if (PanelAnimator* a = animator.Get())
        a->SetTrigger("Show");
}

void LevelStartPanelIngame::HideLevelPanel()
{
    if (PanelAnimator* a = animator.Get())
        a->SetTrigger("Hide");
}

void LevelStartPanelIngame::StartClicked()
{
    UiSounds::Play("ButtonClickedSound");
    HideLevelPanel();
    // The call goes through a local copy, so the callback may show the card again and replace
    // startCallbackAction without destroying the function that is running. An empty callback is
    // skipped.
    if (auto action = startCallbackAction)
        action();
}

void LevelStartPanelIngame::HomeClicked()
{
    UiSounds::Play("ButtonClickedSound");
    HideLevelPanel();
    if (GameController* gc = GameController::instance.Get())
        gc->GoHome();
}

LevelStartPanelIngame& LevelStartPanelIngame::Build(Transform* canvas)
{
    using namespace Widgets;
    GameObject& root = Fill("LevelStartPanelIngame", canvas);
    AddImage(root, Sprite::Box(), UiPalette::dim, true);
    LevelStartPanelIngame& panel = root.AddComponent<LevelStartPanelIngame>();
    LevelSlots::LevelCard card = LevelSlots::BuildLevelCard(root, 0.0f, false, "StartButton", [&panel] { panel.StartClicked(); });
    panel.content = card.content;
    panel.animator = card.animator;
    panel.levelName = card.levelName;
    panel.challengeGroup = card.challenges;
    panel.bestResult = card.bestResult;
    panel.leaderboard = card.leaderboard;
    root.SetActive(false);
    return panel;
}
