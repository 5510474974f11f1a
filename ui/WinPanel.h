// WinPanel: the end-of-level panel of a level scene, in its three forms — won (medals celebrated
// one after another, the experience bar counting up, then each objective completed during the
// level), failed, and paused — leading to resume, next level, restart or home.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "play/Panels.h"
#include "progression/Challenge.h"
#include "progression/Missions.h"
#include "progression/UpdatedObjective.h"
#include "ui/LevelSlots.h"

#include <vector>

class ChallengeObject;
class ExperienceBar;
class ObjectiveUi;
class PanelAnimator;

// The level finds it as its Panels::WinPanel.
class WinPanel : public Behaviour, public Panels::WinPanel {
public:
    WinPanel() { Panels::Register<Panels::WinPanel>(*this); }

    static inline Ref<WinPanel> instance;
    static WinPanel* Instance();

    Ref<Text> levelName, levelNameWin, levelNameFail;
    // Three slots, each holding a ChallengeObject.
    std::vector<Ref<ChallengeObject>> challengeGroup;
    Ref<GameObject> content;
    Ref<GameObject> nextButton;
    Ref<GameObject> topBar, topBarWin, topBarFail;
    Ref<GameObject> backButton;
    Ref<GameObject> extraNextButton, extraNextButton2;
    Ref<ExperienceBar> expBar;
    Ref<ObjectiveUi> objectiveDisplay;
    Ref<PanelAnimator> expSectionAnimator;
    Ref<PanelAnimator> animator;
    LevelSlots::BestResult bestResult;
    Ref<GameObject> leaderboard;
    // The pause form's music and sound switches; each button's label says what is on.
    Ref<GameObject> soundSwitches;
    Ref<Text> musicSwitchText, sfxSwitchText;
    // On the win, when the level was solved in no more twists than its par.
    Ref<Text> optimalMark;
    // After the game's last level: says the last planet is done (the next button goes home).
    Ref<Text> lastPlanetNote;
    static inline const char* const lastPlanetText = "The last planet is done: every planet is yours!";
    // The frame the pause form opened in (a back key pressed in that frame opened it).
    int pauseShownFrame = -1;

    void Awake() override;
    void OnDestroy() override;

    void ShowWinPanel(int stars, int score, int oldScore, const std::vector<bool>& objectivesNew,
                      const std::vector<bool>& mergedObjective, const std::vector<Challenge>& challenges,
                      int expAtLevelStart) override;
    void ShowPausePanel(const MissionData& missionToPlay, int expAtLevelStart) override;
    void ShowFailedPanel(const MissionData& missionToPlay, int expAtLevelStart) override;

    void BackClicked();
    void RestartClicked();
    void HomeClicked();
    void NextClicked();
    // Flips the music ("music") or sound effects ("sfx") switch from the pause form.
    void SwitchClicked(const std::string& id);

    // What the win says of the twists against the level's par; empty when there is nothing to
    // mark (more twists than par, or no par).
    static std::string OptimalText(int twists, int par);

    // The delay before challenge `index`'s celebration, counting only new medals.
    static std::vector<float> CelebrationDelays(const std::vector<bool>& objectivesNew, size_t challengeCount);

    static WinPanel& Build(Transform* canvas);

private:
    void ShowMedalsOnly(const MissionData& mission, int levelId);
    Routine DelayedExperience(int amount, float delay);
    Routine PresentObjectives(std::vector<UpdatedObjective> list);
    void SetTitle(Text* text, int levelId, const char* suffix) const;
    void ShowSwitches(bool on);
};
