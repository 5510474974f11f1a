// LevelPanelButton: one level of a planet's map — the day number and earned medals when it is
// released, a lock when not, and up to three friends' avatars.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/Missions.h"
#include "ui/ChallengeIcons.h"

#include <string>
#include <vector>

class PlanetPicture;

class LevelPanelButton : public Behaviour {
public:
    Ref<GameObject> number;
    Ref<Text> numberText;
    Ref<GameObject> locked;
    // Three medal slots, each with its medal image as the first child.
    std::vector<Ref<GameObject>> challengeGroup;
    Ref<PlanetPicture> buttonImage;
    Ref<Button> button;
    const ChallengeIcons* challengToIcon = &ChallengeIcons::Default();
    std::vector<Ref<GameObject>> friendImages;
    int levelId = 0;
    MissionData mission;
    int friendsDisplayedCounter = 0;

    void SetupButton(int day, int blockId, const MissionData& missionData, int planet);
    void BlockButton(int planet);
    void ButtonClicked();
    // A friend on this level (shown while fewer than three are); false when ignored.
    bool SetFriend(const std::string& avatarUrl);

    static LevelPanelButton& Build(Transform* parent, Vector2 position, int day);
};
