// TopBarPanel: the bar across the top of a level — elapsed time, twists, one star icon per star
// of the level lit as they are collected, and the pause, home and phone-AR buttons.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "play/Panels.h"
#include "progression/Missions.h"

#include <string>

// The level finds it as its Panels::TopBarPanel, whose OnUpdated it raises.
class TopBarPanel : public Behaviour, public Panels::TopBarPanel {
public:
    TopBarPanel() { Panels::Register<Panels::TopBarPanel>(*this); }

    static inline Ref<TopBarPanel> instance;
    static TopBarPanel* Instance();

    Ref<GameObject> content;
    Ref<Transform> starContent;
    Ref<GameObject> homeButton;
    Ref<GameObject> arButton, arButtonLoading;
    Ref<Text> timer;
    Ref<Text> twistAmount;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void AddStars(int stars) override;
    void UpdateTwistCounter(int amount) override;
    void UpdateTimer(float time) override;
    void HideShowHome() override;
    void PauseClicked();
    void ToggleArClicked();

    // "mm:ss" of a time in seconds.
    static std::string TimerText(float time);
    // How many star icons are lit.
    int LitStars() const;
    // Creates one unlit star icon under starContent.
    void AddStarIcon();
    // The twist count the level's twist challenge asks for (0 when it has none), shown beside
    // the twists used.
    static int TwistTarget(const MissionData& mission);
    // "3 / 5", or "3" without a target.
    static std::string TwistText(int used, int target);

    // The twists the level's challenge allows, read at the first frame.
    int twistTarget = 0;

    static TopBarPanel& Build(Transform* canvas);

private:
    // Spreads the star icons over the room between the twists and the first button on the
    // right, smaller when there are many, so none sits under a button.
    void LayoutStars();
    void ShowArButton(bool on);
};
