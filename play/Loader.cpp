// Loader: the scene hand-off record; see the header.
#include "play/Loader.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/time/Time.h"

void Loader::LoadMission(const std::string& sceneName, const MissionData& missionToPlay, Handoff handoff)
{
    Time::timeScale = 1.0f;
    showStartMenu = handoff.showStartPanel;
    sceneToLoad = sceneName;
    sync = handoff.syncOnline;
    save = handoff.saveGame;
    missionData = missionToPlay;
    OpenLoadingScene();
}

void Loader::LoadMenu()
{
    Time::timeScale = 1.0f;
    sceneToLoad = "Menu";
    sync = true;
    save = true;
    OpenLoadingScene();
}

void Loader::Reload()
{
    Time::timeScale = 1.0f;
    // A level opened on its own was not loaded through the Loader: restart the scene it is in.
    if (!sceneToLoad) {
        Log::Warning("Loader.Reload: nothing was loaded through the Loader; reloading the active scene");
        sceneToLoad = SceneManager::GetActiveScene().name();
    }
    SceneManager::LoadScene(*sceneToLoad);
}

void Loader::OpenLoadingScene()
{
    if (openLoadingScene) {
        openLoadingScene();
        return;
    }
    // Until the loading scene exists: switch to the target at once, as the loading scene will
    // once it has saved and synchronised.
    if (SceneManager::HasScene(loadingSceneName)) {
        SceneManager::LoadScene(loadingSceneName);
        return;
    }
    prevSceneToLoad = sceneToLoad;
    if (sceneToLoad)
        SceneManager::LoadScene(*sceneToLoad);
}

void Loader::Reset()
{
    sceneToLoad.reset();
    prevSceneToLoad.reset();
    sync = save = showStartMenu = false;
    missionData.reset();
    openLoadingScene = nullptr;
}
