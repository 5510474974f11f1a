// Loader: the static hand-off record between scenes (which scene to open next, with which
// mission, whether to save and whether the level opens with its start panel) and the calls that
// fill it and leave the current scene.
#pragma once
#include "progression/Missions.h"

#include <functional>
#include <optional>
#include <string>

class Loader {
public:
    static inline std::optional<std::string> sceneToLoad;
    static inline std::optional<std::string> prevSceneToLoad;
    static inline bool sync = false;
    static inline bool save = false;
    static inline bool showStartMenu = false;
    static inline std::optional<MissionData> missionData;

    // The name of the loading scene that reads this record.
    static constexpr const char* loadingSceneName = "Loader";

    // What the loading scene does on the way, named at the call:
    // LoadMission("104", mission, {.syncOnline = true, .saveGame = true, .showStartPanel = false}).
    struct Handoff {
        bool syncOnline = false;      // upload pending progress and refresh the friends
        bool saveGame = false;        // save before switching
        bool showStartPanel = false;  // the level opens with its start panel instead of the countdown
    };
    static void LoadMission(const std::string& sceneName, const MissionData& missionToPlay, Handoff handoff);
    static void LoadMenu();
    static void Reload();

    // How "load the loading scene" is carried out. Until the loading scene exists the default
    // opens `sceneToLoad` directly; the loading scene's owner replaces it with a load of "Loader".
    // Tests replace it to see what was asked.
    static inline std::function<void()> openLoadingScene;

    // Back to the initial values (tests, a new run).
    static void Reset();

private:
    static void OpenLoadingScene();
};
