// The selected-level popup.
#include "ui/SelectedLevelPanel.h"

#include "play/Loader.h"
#include "progression/LevelManager.h"
#include "ui/BottomBar.h"
#include "ui/PanelAnimator.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

// Shows the popup for one level and starts that level from it. ShowLevelPanel stores the level and
// its mission, fills in the card and fires the Show motion; Load later hands the stored pair to
// the Loader. The play button's active flag doubles as the record of whether the level can be
// opened. The bottom bar is told about opening, closing and destruction.
SelectedLevelPanel* SelectedLevelPanel::Instance() { return Widgets::FindInstance(instance, "SelectedLevelPanel"); }

void SelectedLevelPanel::Awake() { instance = this; }
void SelectedLevelPanel::OnDestroy()
{
    // Another panel may have taken over the instance by now, so only the panel that still holds it
    // clears it.
    if (instance.Get() == this)
        instance = nullptr;
    if (BottomBar* bar = BottomBar::instance.Get())
        bar->ClosedPanel(this);
}

bool SelectedLevelPanel::IsOpen() const
{
    const PanelAnimator* a = animator.Get();
    // Turns false as soon as Hide is triggered, while the card may still be sliding out.
    return gameObject().activeInHierarchy() && a != nullptr && a->isShown();
}

void SelectedLevelPanel::ShowLevelPanel(int levelId, const MissionData& missionToPlay)
{
    gameObject().SetActive(true);
    LevelSlots::UpdateLeaderboard(leaderboard.Get(), levelId);
    if (BottomBar* bar = BottomBar::Instance())
        bar->OpenedPanel(this);
    // Kept because loading happens on a later click, when the caller's mission may be gone.
    tmpMission = missionToPlay;
    tmpClickedLevel = levelId;
    LevelSlots::ShowLevelSummary(levelName, bestResult, challengeGroup, levelId, missionToPlay);
    // Only "all levels" offers a level that is not made yet: say so rather than load and drop
    // back to the menu without a word.
    const bool available = LevelSlots::LevelAvailable(levelId);
    // CanPlay reads this flag back, so changing the button's active state elsewhere would also
    // change what Load and the Enter key do.
    if (GameObject* b = playButton.Get())
        b->SetActive(available);
    if (Text* t = unavailable.Get()) {
        t->gameObject().SetActive(!available);
        t->text = "Level " + std::to_string(levelId) + " is not made yet";
    }
    if (PanelAnimator* a = animator.Get())
        a->SetTrigger("Show");
}

void SelectedLevelPanel::ClosedClicked()
{
    UiSounds::Play("ButtonClickedSound");
    ClosePanel();
}

void SelectedLevelPanel::ClosePanel()
{
    if (BottomBar* bar = BottomBar::instance.Get())
        bar->ClosedPanel(this);
    if (PanelAnimator* a = animator.Get())
        a->SetTrigger("Hide");
}

bool SelectedLevelPanel::CanPlay() const
{
    // Reads the button's own flag, not its place in the hierarchy, so the answer does not depend
    // on the popup being visible.
    const GameObject* b = playButton.Get();
    return b != nullptr && b->activeSelf();
}

void SelectedLevelPanel::Load()
{
    if (!CanPlay())
        return;
    UiSounds::Play("ButtonClickedSound");
    StartLoadingLevel();
}

void SelectedLevelPanel::StartLoadingLevel()
{
    Loader::LoadMission(std::to_string(tmpClickedLevel), tmpMission,
                        {.syncOnline = false, .saveGame = true, .showStartPanel = false});
}

SelectedLevelPanel& SelectedLevelPanel::Build(Transform* canvas)
{
    using namespace Widgets;
    GameObject& root = Fill("SelectedLevelPanel", canvas);
    AddImage(root, Sprite::Box(), UiPalette::dim, true);
    SelectedLevelPanel& panel = root.AddComponent<SelectedLevelPanel>();
    // The callback holds a reference to the panel, which is a component of the same root that the
    // card is built under.
    LevelSlots::LevelCard card = LevelSlots::BuildLevelCard(root, 60.0f, true, "PlayButton", [&panel] { panel.Load(); });
    panel.content = card.content;
    panel.animator = card.animator;
    panel.levelName = card.levelName;
    panel.challengeGroup = card.challenges;
    panel.bestResult = card.bestResult;
    panel.leaderboard = card.leaderboard;
    panel.playButton = card.playButton;
    panel.unavailable = card.unavailable;
    MakeButton("CloseButton", &card.header.Get()->transform(), {1.0f, 0.5f}, {-90.0f, 4.0f}, {120.0f, 120.0f}, "",
               IconKind::Cross, UiPalette::coral, [&panel] { panel.ClosedClicked(); });
    // Starts hidden; ShowLevelPanel activates the root again.
    root.SetActive(false);
    return panel;
}
