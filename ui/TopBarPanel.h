// TopBarPanel: the bar across the top of a level — elapsed time, twists, one star icon per star
// of the level lit as they are collected, and the pause, home and phone-AR buttons.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <string>

class TopBarPanel : public Behaviour {
public:
    static inline Ref<TopBarPanel> instance;
    static TopBarPanel* Instance();
    // Raised with the star count every time the stars are shown (the ship's star icons).
    static inline Event<int> OnUpdated;

    Ref<GameObject> content;
    Ref<Transform> starContent;
    Ref<GameObject> homeButton;
    Ref<GameObject> arButton, arButtonLoading;
    Ref<Text> timer;
    Ref<Text> twistAmount;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void AddStars(int stars);
    void UpdateTwistCounter(int amount);
    void UpdateTimer(float time);
    void HideShowHome();
    void PauseClicked();
    void ToggleArClicked();

    // "mm:ss" of a time in seconds.
    static std::string TimerText(float time);
    // How many star icons are lit.
    int LitStars() const;
    // Creates one unlit star icon under starContent.
    void AddStarIcon();

    static TopBarPanel& Build(Transform* canvas);
};
