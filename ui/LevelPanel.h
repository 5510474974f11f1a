// LevelPanel: the level selection page — the planet carousel or one planet's level map — and
// the last planet and level the player looked at, kept for the whole run so that coming back
// from a level reopens the same map.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "progression/Missions.h"

class LevelPanelBlock;

class LevelPanel : public Behaviour {
public:
    static inline Ref<LevelPanel> instance;
    static LevelPanel* Instance();
    static inline int lastFocusedLevel = -1;
    static inline int lastFocusedPlanet = -1;
    static inline const MissionBlock* lastFocusedPlanetBlock = nullptr;

    Ref<GameObject> planetMenu;
    Ref<LevelPanelBlock> blockArea;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowSelectedPlanet(const MissionBlock* block, int id);
    void ShowPlanetMenu();
    void SwitchToPlanetLevelMenu();
    static void LevelClicked(int levelId) { lastFocusedLevel = levelId; }
    void ShowSelectedPlanetInFocus();
    static int GetLastFocusedPlanet() { return lastFocusedPlanet; }
    // The menu's planet background: shown at once, or cross-faded (another card in focus).
    void SetBackground(int planet);
    void TransitionToPlanet(int planet);
    bool MapShowing() const;

    // Forgets the remembered planet and level (a new run; tests).
    static void ResetMemory();
};
