// LevelStartPanelIngame: the card that introduces a level reached with the next-level button —
// title, best result, leaderboard, the challenges with their earned medals — and starts it.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "play/Panels.h"
#include "progression/Missions.h"
#include "ui/LevelSlots.h"

#include <functional>
#include <vector>

class ChallengeObject;
class PanelAnimator;

// The level finds it as its Panels::LevelStartPanelIngame.
class LevelStartPanelIngame : public Behaviour, public Panels::LevelStartPanelIngame {
public:
    LevelStartPanelIngame() { Panels::Register<Panels::LevelStartPanelIngame>(*this); }

    static inline Ref<LevelStartPanelIngame> instance;
    static LevelStartPanelIngame* Instance();

    Ref<Text> levelName;
    Ref<GameObject> content;
    std::vector<Ref<ChallengeObject>> challengeGroup;
    int tmpClickedLevel = 0;
    MissionData tmpMission;
    std::function<void()> startCallbackAction;
    Ref<PanelAnimator> animator;
    LevelSlots::BestResult bestResult;
    Ref<GameObject> leaderboard;

    void Awake() override;
    void OnDestroy() override;
    void ShowLevelPanel(int levelId, const MissionData& missionToPlay, std::function<void()> callbackStart) override;
    void HideLevelPanel();
    void StartClicked() override;
    // The back key on the card: the level is left for the menu, not started.
    void HomeClicked();

    static LevelStartPanelIngame& Build(Transform* canvas);
};
