// BackgroundManager: one full-screen picture per planet behind the menus and the loading
// screen, shown at once or cross-faded over 0.4 s when another planet comes into focus, and the
// gradient overlay the level selection hides while a planet's levels are open.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/time/Routine.h"
#include "platform/ui/Image.h"
#include "play/Panels.h"

#include <vector>

// A level finds it as its Panels::BackgroundManager.
class BackgroundManager : public Behaviour, public Panels::BackgroundManager {
public:
    BackgroundManager() { Panels::Register<Panels::BackgroundManager>(*this); }

    static constexpr float transitionSeconds = 0.4f;

    static inline Ref<BackgroundManager> instance;
    // The cached manager, else the first one in the loaded scenes; null with an error line when
    // there is none.
    static BackgroundManager* Instance();

    // Entry p - 1 shows planet p.
    std::vector<Ref<Image>> planetBgs;
    Ref<Image> activeBg;
    Ref<GameObject> gradient;

    void Awake() override;

    // Shows planet p at once; planets past the last picture show the last one.
    void SetBackgroundToPlanetId(int planetId) override;
    // Fades planet p in and the others out; a call during a fade restarts it toward p.
    void TransitionToPlanet(int planetId);
    void HideGradient();
    void ShowGradient();

private:
    void DeactivateAll();
    Routine Transition(int planetId, float seconds);

    RoutineId transition = 0;
};
