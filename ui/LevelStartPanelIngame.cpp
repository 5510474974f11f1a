// The level start card.
#include "ui/LevelStartPanelIngame.h"

#include "platform/ui/CanvasGroup.h"
#include "progression/LevelManager.h"
#include "ui/ChallengeObject.h"
#include "ui/PanelAnimator.h"
#include "ui/Widgets.h"
#include "ui/UiSounds.h"

LevelStartPanelIngame* LevelStartPanelIngame::Instance() { return Widgets::FindInstance(instance, "LevelStartPanelIngame"); }

void LevelStartPanelIngame::Awake() { instance = this; }
void LevelStartPanelIngame::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void LevelStartPanelIngame::ShowLevelPanel(int levelId, const MissionData& missionToPlay,
                                           std::function<void()> callbackStart)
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
    if (auto action = startCallbackAction)
        action();
}

LevelStartPanelIngame& LevelStartPanelIngame::Build(Transform* canvas)
{
    using namespace Widgets;
    GameObject& root = Fill("LevelStartPanelIngame", canvas);
    AddImage(root, Sprite::Box(), UiPalette::dim, true);
    LevelStartPanelIngame& panel = root.AddComponent<LevelStartPanelIngame>();
    GameObject& card = Box("Content", &root.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {960.0f, 1180.0f});
    Card(card);
    card.AddComponent<CanvasGroup>();
    panel.content = &card;
    PanelAnimator& anim = root.AddComponent<PanelAnimator>();
    anim.body = &card;
    panel.animator = &anim;
    GameObject& header = Box("Header", &card.transform(), {0.5f, 1.0f}, {0.0f, -10.0f}, {1000.0f, 170.0f}, {0.5f, 1.0f});
    AddImage(header, Sprite::Rounded(60.0f, 14.0f), UiPalette::blue);
    panel.levelName = &Label("LevelName", &header.transform(), "", 60, TextAnchor::MiddleCenter, UiPalette::white);
    for (int i = 0; i < 3; ++i) {
        GameObject& slot = Box("ChallengeSlot" + std::to_string(i), &card.transform(), {0.5f, 1.0f},
                               {0.0f, -270.0f - 150.0f * static_cast<float>(i)}, {860.0f, 130.0f});
        panel.challengeGroup.push_back(&ChallengeObject::Build(&slot.transform(), i + 1));
    }
    // Bottom up: the play button, the two best players (with their captions), the best result.
    panel.bestResult = LevelSlots::BuildBestResult(&card.transform(), {0.5f, 0.0f}, {0.0f, 380.0f});
    panel.leaderboard = &Box("Leaderboard", &card.transform(), {0.5f, 0.0f}, {0.0f, 250.0f}, {860.0f, 100.0f});
    MakeButton("StartButton", &card.transform(), {0.5f, 0.0f}, {0.0f, 110.0f}, {520.0f, 160.0f}, "Play", IconKind::Play,
               UiPalette::go, [&panel] { panel.StartClicked(); });
    root.SetActive(false);
    return panel;
}
