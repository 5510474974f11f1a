// The selected-level popup.
#include "ui/SelectedLevelPanel.h"

#include "platform/ui/CanvasGroup.h"
#include "play/Loader.h"
#include "progression/LevelManager.h"
#include "ui/BottomBar.h"
#include "ui/ChallengeObject.h"
#include "ui/PanelAnimator.h"
#include "ui/Widgets.h"
#include "ui/UiSounds.h"

SelectedLevelPanel* SelectedLevelPanel::Instance() { return Widgets::FindInstance(instance, "SelectedLevelPanel"); }

void SelectedLevelPanel::Awake() { instance = this; }
void SelectedLevelPanel::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
    if (BottomBar* bar = BottomBar::instance.Get())
        bar->ClosedPanel(this);
}

bool SelectedLevelPanel::IsOpen() const
{
    const PanelAnimator* a = animator.Get();
    return gameObject().activeInHierarchy() && a != nullptr && a->isShown();
}

void SelectedLevelPanel::ShowLevelPanel(int levelId, const MissionData& missionToPlay)
{
    gameObject().SetActive(true);
    LevelSlots::UpdateLeaderboard(leaderboard.Get(), levelId);
    if (BottomBar* bar = BottomBar::Instance())
        bar->OpenedPanel(this);
    tmpMission = missionToPlay;
    tmpClickedLevel = levelId;
    LevelSlots::ShowLevelSummary(levelName, bestResult, challengeGroup, levelId, missionToPlay);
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

void SelectedLevelPanel::Load()
{
    UiSounds::Play("ButtonClickedSound");
    StartLoadingLevel();
}

void SelectedLevelPanel::StartLoadingLevel()
{
    Loader::LoadMission(std::to_string(tmpClickedLevel), tmpMission, false, true, false);
}

SelectedLevelPanel& SelectedLevelPanel::Build(Transform* canvas)
{
    using namespace Widgets;
    GameObject& root = Fill("SelectedLevelPanel", canvas);
    AddImage(root, Sprite::Box(), UiPalette::dim, true);
    SelectedLevelPanel& panel = root.AddComponent<SelectedLevelPanel>();
    GameObject& card = Box("Content", &root.transform(), {0.5f, 0.5f}, {0.0f, 60.0f}, {960.0f, 1160.0f});
    Card(card);
    card.AddComponent<CanvasGroup>();
    panel.content = &card;
    PanelAnimator& anim = root.AddComponent<PanelAnimator>();
    anim.body = &card;
    panel.animator = &anim;
    GameObject& header = Box("Header", &card.transform(), {0.5f, 1.0f}, {0.0f, -10.0f}, {1000.0f, 170.0f}, {0.5f, 1.0f});
    AddImage(header, Sprite::Rounded(60.0f, 14.0f), UiPalette::blue);
    GameObject& title = Fill("LevelName", &header.transform());
    Rt(title).SetOffsetMax({-150.0f, 0.0f});
    Rt(title).SetOffsetMin({60.0f, 0.0f});
    panel.levelName = &AddText(title, "", 60, TextAnchor::MiddleCenter, UiPalette::white);
    MakeButton("CloseButton", &header.transform(), {1.0f, 0.5f}, {-90.0f, 4.0f}, {120.0f, 120.0f}, "", IconKind::Cross,
               UiPalette::coral, [&panel] { panel.ClosedClicked(); });
    for (int i = 0; i < 3; ++i) {
        GameObject& slot = Box("ChallengeSlot" + std::to_string(i), &card.transform(), {0.5f, 1.0f},
                               {0.0f, -270.0f - 150.0f * static_cast<float>(i)}, {860.0f, 130.0f});
        panel.challengeGroup.push_back(&ChallengeObject::Build(&slot.transform(), i + 1));
    }
    // Bottom up: the play button, the two best players (with their captions), the best result.
    panel.bestResult = LevelSlots::BuildBestResult(&card.transform(), {0.5f, 0.0f}, {0.0f, 380.0f});
    panel.leaderboard = &Box("Leaderboard", &card.transform(), {0.5f, 0.0f}, {0.0f, 250.0f}, {860.0f, 100.0f});
    MakeButton("PlayButton", &card.transform(), {0.5f, 0.0f}, {0.0f, 110.0f}, {520.0f, 160.0f}, "Play", IconKind::Play,
               UiPalette::go, [&panel] { panel.Load(); });
    root.SetActive(false);
    return panel;
}
