// The loading scene; see the header.
#include "data/startup/LoadingScene.h"

#include "data/startup/StartUpServices.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/time/Time.h"
#include "play/Loader.h"
#include "progression/LevelId.h"
#include "progression/LevelManager.h"

namespace {
void ReportSave(const Result<void>& saved)
{
    if (!saved)
        Log::Error("LoadingScene: the game could not be saved: " + saved.error());
}
}  // namespace

void LoadingScene::Awake()
{
    instance = this;
    // `sceneToLoad` is dereferenced just below, so an empty record has to be filled before that.
    if (!Loader::sceneToLoad) {
        Log::Warning("LoadingScene: the hand-off record names no scene; going to the menu");
        Loader::sceneToLoad = "Menu";
    }
    destination = *Loader::sceneToLoad;
    Log::Info("Scene to load " + destination);

    const bool toMenu = destination == "Menu";
    // On the way to the menu the planet is that of the level being left, which LoadingRoutine
    // stored in prevSceneToLoad on the last pass. On the way to a level it is that of the level
    // being entered.
    const int levelId =
        toMenu ? LevelId::FromSceneName(Loader::prevSceneToLoad.value_or("")) : LevelId::FromSceneName(destination);
    planetShown = LevelId::Planet(levelId);
    Image* image = planetImage.Get();
    if (image != nullptr && planetShown >= 1) {
        // Without a mission catalogue or a matching block the picture is still painted, from the
        // planet number and an empty picture name.
        const MissionBlock* block = LevelManager::missions ? LevelManager::GetMissionBlockByLevelId(levelId) : nullptr;
        if (showPlanetPicture)
            showPlanetPicture(*image, block != nullptr ? block->planetImage : std::string(), planetShown);
    }
}

void LoadingScene::Start()
{
    if (destination == "Menu") {
        StartUpServices::ChangeMusicTrack(0);
        if (planetShown >= 1)
            StartUpServices::SetBackgroundPlanet(planetShown);
    } else if (planetShown >= 1) {
        // A level's music track has the number of its planet. With no known planet (planetShown
        // below 1) both the music and the background stay as they were.
        StartUpServices::ChangeMusicTrack(planetShown);
        StartUpServices::SetBackgroundPlanet(planetShown);
    }
    StartRoutine(LoadingRoutine());
}

void LoadingScene::LoginSuccess() { loginDone = true; }

Routine LoadingScene::LoadingRoutine()
{
    // Locals at the top: g++ 12 can free locals of inner blocks that span a suspension early.
    Ref<LoadingScene> self(this);
    float deadline = 0.0f;
    Time::timeScale = 1.0f;
    async = SceneManager::LoadSceneAsync(destination);
    async->priority = lowPriority;
    // The load may finish but not take over until the last line of the routine, so the login, the
    // sync, the save and the end animation get their turn first.
    async->allowSceneActivation = false;
    // The next trip to the menu reads this to find the planet of the level it leaves. Awake has
    // already used the old value.
    Loader::prevSceneToLoad = Loader::sceneToLoad;
    if (!async->error.empty() && destination != "Menu") {
        // A destination that cannot be built would hold the player here for ever.
        Log::Error("LoadingScene: \"" + destination + "\" cannot be loaded; going to the menu instead");
        // Both fields of the record change along with `destination`, so a later reader does not
        // take the failed scene for the one shown.
        destination = "Menu";
        Loader::sceneToLoad = destination;
        Loader::prevSceneToLoad = destination;
        async = SceneManager::LoadSceneAsync(destination);
        async->priority = lowPriority;
        async->allowSceneActivation = false;
    }

    if (StartUpServices::IsLoggedIn()) {
        SaveManager::SyncPlayFab();
    } else {
        // Cleared before the call, because Login may run its feedback before it returns, as the
        // offline answer does.
        loginDone = false;
        StartUpServices::Login([self] {
            if (LoadingScene* s = self.Get())
                s->LoginSuccess();
        });
        deadline = Time::realtimeSinceStartup + loginTimeoutSeconds;
        co_await Wait::Until([this, deadline] { return loginDone || Time::realtimeSinceStartup >= deadline; });
        if (!loginDone)
            Log::Warning("LoadingScene: the login did not answer; going on offline");
        SaveManager::SyncPlayFab();
    }
    StartUpServices::UpdateFriendPlacementList();
    if (Loader::save)
        ReportSave(SaveLoad::Save());

    // Tested after the sync and the save, so these happen even when there is no scene to switch
    // to.
    if (!async->error.empty()) {
        Log::Error("LoadingScene: nothing to switch to (" + async->error + ")");
        co_return;
    }
    // Checked at once, so a load already at 0.9 goes on to the end animation in this frame. The
    // held load's 0.9 is computed in floats and can come out a hair below it.
    while (async->progress < 0.9f - 1e-4f)
        co_await Wait::NextFrame();
    if (Animator* anim = planetAnim.Get())
        anim->SetTrigger("end");
    co_await Wait::Seconds(endAnimationSeconds);
    async->allowSceneActivation = true;
}
