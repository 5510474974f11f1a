// GameController: the bookkeeping of the level being played — countdown, play timer, twists,
// stars, per-level counters, challenges and score — and its two endings, the win at the ship and
// the failure after a death, with the hand-off to the next scene through Loader. One per level
// scene, on the object tagged "GameController" beside PlayerInput.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "play/Panels.h"
#include "progression/Missions.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class CubeMotion;
class Ship;

class GameController : public Behaviour {
public:
    static inline Ref<GameController> instance;

    std::vector<Ref<GameObject>> players;
    Ref<Ship> target;
    bool stop = false;
    int twistsUsed = 0;
    int nextLevel = 0;
    int stars = 0;
    Ref<GameObject> mainPlayer;
    Ref<CubeMotion> baseCubeMotion;
    // Configured on the scene object; a mission handed over by Loader replaces it.
    MissionData mission;
    float time = 0.0f;
    int starCount = 0;
    std::map<std::string, int> counter;
    int expAtLevelStart = 0;
    // The level's par: the twists of its stored solution (-1 for a level without one).
    int par = -1;

    GameObject* MainPlayer() const { return mainPlayer.Get(); }
    float Timer() const { return time; }
    int StarCount() const { return starCount; }
    int StarsCollected() const { return stars; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartGame();
    void StopGame(bool stopTime);
    void ResumeGame();
    bool GetStop() const { return stop; }
    void ShowPause();
    void AddStar();
    void TwistUsed(bool twistedCube);
    void AddToLevelSpecificMechanicCounter(const std::string& key, int amount);
    void CheckAllPlayersReached();
    void EndGame(float secondsToShowPanel);
    void ShowEndPanel();
    bool checkChallenge(const Challenge& challenge) const;
    void WinGame();
    void HideCube();
    void ShowCube();
    void SetTarget(Ship* ship);
    bool CubeInMotion() const;
    int UndosLeft() const;
    void Undo();
    void Schuffle();
    void NextLevel();
    void Restart();
    void GoHome();
    void QuitGame();

    // The level id: the active scene's name as a number (0 when it is not one).
    static int CurrentLevelId();
    // clamp(whole seconds, 0, 999) + 1000 × twists: twists dominate, time breaks ties.
    static int Score(float seconds, int twists);
    // " True False ...": each flag after a space, as the analytics events carry them.
    static std::string FlagsText(const std::vector<bool>& flags);

    // Set once WinGame has run (the replay and the tests read it).
    bool won = false;
    bool failed = false;
    // What the level has handed to its end-of-level panel, whether or not a panel showed it: the
    // replay waits on the win, and its pictures time the medals from the win's arguments.
    std::optional<Panels::WinArgs> shownWin;
    bool pauseShown = false, failShown = false;

private:
    Routine StartCountdown();
    Routine FinishGameWin(bool forceUpdate, std::vector<bool> newMedals, std::vector<bool> merged, int score);
    GameObject* BaseCubeObject() const;
    void SetBaseCubeActive(bool active) const;

    int levelId = 0;
};
