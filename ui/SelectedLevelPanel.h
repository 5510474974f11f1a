// SelectedLevelPanel: the popup of a tapped level button — title, best result, leaderboard, the
// challenges with their earned medals — whose play button loads the level.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "progression/Missions.h"
#include "ui/IPanel.h"
#include "ui/LevelSlots.h"

#include <vector>

class ChallengeObject;
class PanelAnimator;

class SelectedLevelPanel : public Behaviour, public IPanel {
public:
    static inline Ref<SelectedLevelPanel> instance;
    static SelectedLevelPanel* Instance();

    Ref<Text> levelName;
    Ref<GameObject> content;
    std::vector<Ref<ChallengeObject>> challengeGroup;
    int tmpClickedLevel = 0;
    MissionData tmpMission;
    Ref<PanelAnimator> animator;
    LevelSlots::BestResult bestResult;
    Ref<GameObject> leaderboard;
    Ref<GameObject> playButton;
    Ref<Text> unavailable;

    void Awake() override;
    void OnDestroy() override;
    void ShowLevelPanel(int levelId, const MissionData& missionToPlay);
    void ClosedClicked();
    void ClosePanel() override;
    void Load();
    void StartLoadingLevel();
    bool IsOpen() const;
    // False when the shown level cannot be opened (its note then says so).
    bool CanPlay() const;

    static SelectedLevelPanel& Build(Transform* canvas);
};
