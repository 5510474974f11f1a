// GameController: countdown, timer, stars, twists, challenges, score, win and failure.
#include "play/GameController.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "platform/time/Time.h"
#include "play/CubeMotion.h"
#include "play/GlassesMode.h"
#include "play/Loader.h"
#include "play/Panels.h"
#include "play/Player.h"
#include "play/PlayerInput.h"
#include "play/Ship.h"
#include "progression/ExperienceManager.h"
#include "progression/LevelId.h"
#include "progression/LevelManager.h"
#include "progression/ObjectiveManager.h"

#include <cmath>

// Runs one level from its start card to its result. Awake gathers stars and players and holds
// play; Start leads, through the card or directly, to a countdown whose end calls ResumeGame.
// While stop is false, Update runs the clock, and other objects report stars, twists and named
// counts. The level ends in WinGame, which settles medals and score, or in EndGame. The stop flag
// and PlayerInput are switched together, so clock and input halt and resume as one. Panels are
// looked up at each use because a scene may lack them.
int GameController::CurrentLevelId() { return LevelId::FromSceneName(SceneManager::GetActiveScene().name()); }

// Lower is better, and twists outweigh time: the seconds are capped at 999, so they can never make
// up for one twist. 75.9 seconds with 4 twists give 4075, while 1200 seconds with 3 twists give
// 3999 and win.
int GameController::Score(float seconds, int twists)
{
    // Truncated toward zero, as the timer's whole seconds.
    const int whole = static_cast<int>(seconds);
    return Mathf::Clamp(whole, 0, 999) + 1000 * twists;
}

// Each flag brings its own leading space, so {true, false} becomes " True False" and an empty list
// an empty string.
std::string GameController::FlagsText(const std::vector<bool>& flags)
{
    std::string text;
    for (bool f : flags)
        text += f ? " True" : " False";
    return text;
}

void GameController::Awake()
{
    if (Loader::missionData)
        mission = *Loader::missionData;
    instance = this;
    // Stars come under two tags, and both count towards the number that opens the ship.
    starCount = static_cast<int>(GameObject::FindGameObjectsWithTag("StarCollider").size() +
                                 GameObject::FindGameObjectsWithTag("StarColliderHigh").size());
    players.clear();
    for (GameObject* p : GameObject::FindGameObjectsWithTag("Player"))
        players.emplace_back(p);
    if (GameObject* cube = GameObject::FindWithTag("BaseCube"))
        baseCubeMotion = cube->GetComponentInChildren<CubeMotion>(true);
    // Several players may carry this name; the last one found becomes mainPlayer, while
    // CheckAllPlayersReached waits for all of them.
    for (const Ref<GameObject>& p : players)
        if (p && p->name == "BasePlayer")
            mainPlayer = p;
    // Run-wide managers are optional: a level scene opened on its own has none.
    if (ExperienceManager* exp = ExperienceManager::Instance.Get())
        expAtLevelStart = exp->CurrentExp();
    // Holds the clock and the input until the countdown calls ResumeGame, without touching the
    // time scale.
    StopGame(false);
}

void GameController::Start()
{
    levelId = CurrentLevelId();
    if (Panels::BackgroundManager* backgrounds = Panels::BackgroundManager::Instance())
        backgrounds->SetBackgroundToPlanetId(LevelId::Planet(levelId));
    if (GlassesMode::IsOn())
        SetBaseCubeActive(false);
    if (Loader::showStartMenu) {
        // The callback checks this reference instead of holding a bare pointer, since the
        // controller may be gone by the time the button is pressed.
        Ref<GameController> self(this);
        if (Panels::LevelStartPanelIngame* card = Panels::LevelStartPanelIngame::Instance()) {
            card->ShowLevelPanel(levelId, mission, [self] {
                if (GameController* gc = self.Get())
                    gc->StartGame();
            });
        } else {
            // Only the card's button would start the level: without the card it would wait for ever.
            Log::Warning("LevelStartPanelIngame: none in this scene; level " + std::to_string(levelId) +
                         " starts without its start card");
            StartGame();
        }
    } else {
        StartGame();
    }
}

void GameController::OnDestroy()
{
    if (instance == this)
        instance.Reset();
}

void GameController::StartGame()
{
    Analytics::CustomEvent("StartLevel", {{"level", SceneManager::GetActiveScene().name()}});
    StartRoutine(StartCountdown());
}

Routine GameController::StartCountdown()
{
    if (GlassesMode::IsOn())
        SetBaseCubeActive(false);
    // The countdown shows 1 for half a second, then 0 for a second.
    float timer = 1.5f;
    auto show = [](int time) {
        if (Panels::InGameStartPanel* countdown = Panels::InGameStartPanel::Instance())
            countdown->SetTime(time);
    };
    show(static_cast<int>(timer));
    for (;;) {
        if (timer > 0.0f) {
            timer -= Time::deltaTime;
            // The cast drops the fraction, so a small overshoot such as -0.006 on the last step
            // still shows 0.
            show(static_cast<int>(timer));
            co_await Wait::NextFrame();
        } else {
            if (Panels::InGameStartPanel* countdown = Panels::InGameStartPanel::Instance())
                countdown->Hide();
            ResumeGame();
            co_return;
        }
    }
}

// Sets stop and disables input in either case; stopTime additionally freezes the time scale.
// Awake, WinGame and EndGame pass false.
void GameController::StopGame(bool stopTime)
{
    if (stopTime)
        Time::timeScale = 0.0f;
    if (PlayerInput* input = GetComponent<PlayerInput>())
        input->SetEnabled(false);
    stop = true;
}

void GameController::ResumeGame()
{
    // Glasses mode hides the cube behind the start card, the countdown and the panels; this brings
    // it back for play.
    if (GameObject* cube = BaseCubeObject(); cube != nullptr && !cube->activeSelf())
        cube->SetActive(true);
    // Only a full freeze is lifted; any other time scale is left as it is.
    if (Time::timeScale == 0.0f)
        Time::timeScale = 1.0f;
    if (PlayerInput* input = GetComponent<PlayerInput>())
        input->SetEnabled(true);
    stop = false;
}

void GameController::Update()
{
    // Nothing below runs while play is held, so the countdown and the time after a win or failure
    // are not added to the clock, and Escape does not open the pause.
    if (stop)
        return;
    time += Time::deltaTime;
    if (Panels::TopBarPanel* bar = Panels::TopBarPanel::Instance())
        bar->UpdateTimer(time);
    if (Input::GetKeyDown(KeyCode::Escape))
        ShowPause();
}

void GameController::ShowPause()
{
    if (GlassesMode::IsOn())
        SetBaseCubeActive(false);
    pauseShown = true;
    // Without the panel there would be no way to resume, so the game is not stopped either.
    if (Panels::WinPanel* panel = Panels::WinPanel::Instance())
        panel->ShowPausePanel(mission, expAtLevelStart);
    else
        Log::Warning("WinPanel: none in this scene; the level is not paused");
}

void GameController::AddStar()
{
    const int planet = LevelId::Planet(CurrentLevelId());
    if (ObjectiveManager* objectives = ObjectiveManager::Instance.Get()) {
        objectives->UpdateObjective(ObjectiveType::CollectStarsTotal, 1);
        objectives->UpdateObjectivePlanet(ObjectiveTypePlanet::CollectStars, 1, planet);
    }
    stars += 1;
    // The ship opens only here, when the last star is taken.
    if (stars >= starCount) {
        if (Ship* ship = target.Get())
            ship->MakeShipReady();
        else
            Log::Warning("GameController.AddStar: the level has no ship to make ready");
    }
    if (Panels::TopBarPanel* bar = Panels::TopBarPanel::Instance())
        bar->AddStars(stars);
    else
        Panels::TopBarPanel::OnUpdated.Invoke(stars);  // the ship's stars follow even without a bar
}

// Each twist adds 1000 to the final score and is what the three twist challenges compare against.
void GameController::TwistUsed(bool /*twistedCube*/)
{
    twistsUsed += 1;
    if (ObjectiveManager* objectives = ObjectiveManager::Instance.Get())
        objectives->UpdateObjective(ObjectiveType::TwistPlanet, 1);
    if (Panels::TopBarPanel* bar = Panels::TopBarPanel::Instance())
        bar->UpdateTwistCounter(twistsUsed);
}

// A key used for the first time starts at zero. Only the keys that checkChallenge looks up, such
// as "UsePortals", affect a medal, so the spelling must match there.
void GameController::AddToLevelSpecificMechanicCounter(const std::string& key, int amount) { counter[key] += amount; }

// Called on each arrival. Only objects named BasePlayer can hold up the win: others tagged Player
// and destroyed ones are skipped, but a BasePlayer without a Player component blocks it.
void GameController::CheckAllPlayersReached()
{
    for (const Ref<GameObject>& p : players) {
        GameObject* go = p.Get();
        if (go == nullptr || go->name != "BasePlayer")
            continue;
        const Player* player = go->GetComponent<Player>();
        if (player == nullptr || !player->ReachedTarget())
            return;
    }
    WinGame();
}

// Play halts and the failure is reported at once; only the panel waits for the given seconds.
void GameController::EndGame(float secondsToShowPanel)
{
    StopGame(false);
    failed = true;
    Analytics::CustomEvent("FailedLevel" + SceneManager::GetActiveScene().name(),
                           {{"twists", twistsUsed}, {"stars", stars}, {"time", time}});
    Invoke(secondsToShowPanel, [this] { ShowEndPanel(); });
}

void GameController::ShowEndPanel()
{
    if (GlassesMode::IsOn())
        SetBaseCubeActive(false);
    failShown = true;
    if (Panels::WinPanel* panel = Panels::WinPanel::Instance())
        panel->ShowFailedPanel(mission, expAtLevelStart);
    else
        Log::Warning("WinPanel: none in this scene; the failed level is not shown");
}

bool GameController::checkChallenge(const Challenge& challenge) const
{
    const int v = challenge.value;
    // A key that was never counted fails the challenge, even when the required value is 0.
    auto counted = [this, v](const char* key) {
        auto it = counter.find(key);
        return it != counter.end() && it->second >= v;
    };
    switch (challenge.requirementType) {
    // Compares the exact time, not the whole seconds used in Score: 60.4 misses a limit of 60,
    // although it scores as 60.
    case ChallengeType::MaxTime: return time <= static_cast<float>(v);
    // The challenge's value is ignored; what counts is every star found in the level at start-up.
    case ChallengeType::Stars: return stars >= starCount;
    case ChallengeType::MaxTwists: return twistsUsed <= v;
    case ChallengeType::MinTwists: return twistsUsed >= v;
    case ChallengeType::EqualTwists: return twistsUsed == v;
    case ChallengeType::CrackedIceTiles: return counted("CrackedIceTiles");
    case ChallengeType::UsePortals: return counted("UsePortals");
    }
    return false;
}

// Stops the clock first, so the challenges, the report and the score all use the same time.
// newMedals holds what this run added, merged what the player owns in all, and only a challenge
// that is both met and fresh gives experience and objective progress.
void GameController::WinGame()
{
    StopGame(false);
    won = true;
    levelId = CurrentLevelId();
    const int planet = LevelId::Planet(levelId);
    const std::optional<std::vector<bool>> old = LevelManager::GetObjectivesAtLevel(levelId);
    const size_t n = mission.challenges.size();
    std::vector<bool> newMedals(n, false);
    std::vector<bool> merged = old ? *old : std::vector<bool>(n, false);
    int medalsWon = 0;
    for (size_t i = 0; i < n; ++i) {
        // A medal won before, or one beyond the stored flags, gives nothing again.
        const bool fresh = !old || (i < old->size() && !(*old)[i]);
        if (!checkChallenge(mission.challenges[i]) || !fresh)
            continue;
        if (ExperienceManager* exp = ExperienceManager::Instance.Get())
            exp->ExpGained(mission.challenges[i].expReward);
        newMedals[i] = true;
        if (i < merged.size())
            merged[i] = true;
        if (ObjectiveManager* objectives = ObjectiveManager::Instance.Get()) {
            objectives->UpdateObjective(ObjectiveType::CollectMedalsTotal, 1);
            objectives->UpdateObjectivePlanet(ObjectiveTypePlanet::CollectMedals, 1, planet);
        }
        ++medalsWon;
    }
    // Both texts are made before the lists are moved into FinishGameWin at the end.
    const std::string completed = FlagsText(newMedals);
    const std::string mergedText = FlagsText(merged);
    Analytics::CustomEvent(
        "CompleteLevel" + SceneManager::GetActiveScene().name(),
        {{"twists", twistsUsed}, {"time", time}, {"completedObjectives", completed}, {"mergedObjectives", mergedText}});
    const int score = Score(time, twistsUsed);
    Log::Info("score: " + std::to_string(score));
    Log::Info("time use:" + std::to_string(time));
    nextLevel = LevelManager::GetNextLevelID(levelId, true);
    StartRoutine(FinishGameWin(medalsWon > 0, std::move(newMedals), std::move(merged), score));
}

// The lists are taken by value because the routine resumes after WinGame has returned, when
// references to its locals would no longer hold.
Routine GameController::FinishGameWin(bool forceUpdate, std::vector<bool> newMedals, std::vector<bool> merged, int score)
{
    // Read before the store is updated, since the panel shows the old score beside the new one.
    const int oldScore = LevelManager::GetScoreAtLevel(levelId);
    // An equal or worse score without new medals is not handed to the store.
    if (score < oldScore || forceUpdate || oldScore == 0)
        LevelManager::SetScoreAtLevel(score, levelId, merged);
    co_await Wait::RealSeconds(2.0f);
    if (GlassesMode::IsOn())
        SetBaseCubeActive(false);
    // Kept whether or not a panel exists to show it.
    shownWin = Panels::WinArgs{stars, score, oldScore, newMedals, merged, mission.challenges, expAtLevelStart};
    if (Panels::WinPanel* panel = Panels::WinPanel::Instance())
        panel->ShowWinPanel(stars, score, oldScore, newMedals, merged, mission.challenges, expAtLevelStart);
    else
        Log::Warning("WinPanel: none in this scene; the win (score " + std::to_string(score) + ") is stored but not shown");
}

GameObject* GameController::BaseCubeObject() const
{
    // Uses the reference found in Awake, so the cube can be reached for showing again while it is
    // inactive.
    CubeMotion* cube = baseCubeMotion.Get();
    return cube != nullptr ? &cube->gameObject() : nullptr;
}

void GameController::SetBaseCubeActive(bool active) const
{
    if (GameObject* cube = BaseCubeObject())
        cube->SetActive(active);
}

// Has an effect in glasses mode only, as does ShowCube; outside it the cube's state is left alone.
void GameController::HideCube()
{
    if (GlassesMode::IsOn())
        SetBaseCubeActive(false);
}

void GameController::ShowCube()
{
    if (GlassesMode::IsOn())
        SetBaseCubeActive(true);
}

void GameController::SetTarget(Ship* ship) { target = ship; }

// Also true between the turns of a shuffle and during an undo; a level without a cube counts as
// still.
bool GameController::CubeInMotion() const
{
    const CubeMotion* cube = baseCubeMotion.Get();
    return cube != nullptr && cube->IsCubeRotating();
}

int GameController::UndosLeft() const
{
    const CubeMotion* cube = baseCubeMotion.Get();
    return cube != nullptr ? cube->GetBackwardsCount() : 0;
}

void GameController::Undo()
{
    if (CubeMotion* cube = baseCubeMotion.Get())
        cube->Backwards();
}

void GameController::Schuffle()
{
    if (CubeMotion* cube = baseCubeMotion.Get())
        cube->RandomShuffle();
}

void GameController::NextLevel()
{
    Analytics::CustomEvent("NextClicked");
    // After the last level the next button goes home. Only then: the level before the last one
    // leads on to it like every other (its panel says "Next", and going home instead would
    // leave the game's last level to be found on the map).
    if (nextLevel <= levelId || levelId >= LevelManager::getMaxLevelId()) {
        GoHome();
        return;
    }
    const MissionData* next = LevelManager::GetMissionDataByLevelId(nextLevel);
    // A level number without a mission cannot be loaded, so the player is taken home instead of
    // being left on the result panel.
    if (next == nullptr) {
        Log::Error("GameController.NextLevel: no mission for level " + std::to_string(nextLevel) +
                   " in the catalogue; going home");
        GoHome();
        return;
    }
    Loader::LoadMission(std::to_string(nextLevel), *next, {.syncOnline = true, .saveGame = true, .showStartPanel = true});
}

void GameController::Restart()
{
    // Sent before the reload, while the counters still hold this run's values.
    Analytics::CustomEvent("Restart" + SceneManager::GetActiveScene().name(),
                           {{"twists", twistsUsed}, {"stars", stars}, {"time", time}});
    Loader::Reload();
}

void GameController::GoHome()
{
    Analytics::CustomEvent("HomeClicked");
    Loader::LoadMenu();
}

void GameController::QuitGame() { Loader::LoadMenu(); }
