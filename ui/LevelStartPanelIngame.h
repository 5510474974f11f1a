// LevelStartPanelIngame: the card that introduces a level reached with the next-level button —
// title, best result, leaderboard, the challenges with their earned medals — and starts it.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "progression/Missions.h"
#include "ui/LevelSlots.h"

#include <functional>
#include <vector>

class ChallengeObject;
class PanelAnimator;

class LevelStartPanelIngame : public Behaviour {
public:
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
    void ShowLevelPanel(int levelId, const MissionData& missionToPlay, std::function<void()> callbackStart);
    void HideLevelPanel();
    void StartClicked();

    static LevelStartPanelIngame& Build(Transform* canvas);
};
