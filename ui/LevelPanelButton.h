// LevelPanelButton: one level of a planet's map — the day number and earned medals when it is
// released, a lock when not, and up to three friends' avatars. Each avatar holder has the picture
// (Display/Frame/Clip/Picture) as its first child and a loading spinner as its second.
#pragma once
#include "platform/cloud/PlayFabModels.h"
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
    // Under a locked button's lock: the day that opens it ("after 4").
    Ref<Text> lockHint;
    int day = 0;
    // Three medal slots, each with its medal image as the first child.
    std::vector<Ref<GameObject>> challengeGroup;
    Ref<PlanetPicture> buttonImage;
    Ref<Button> button;
    const ChallengeIcons* challengToIcon = &ChallengeIcons::Default();
    std::vector<Ref<GameObject>> friendImages;
    int levelId = 0;
    MissionData mission;
    int friendsDisplayedCounter = 0;

    static constexpr int maxFriends = 3;

    void SetupButton(int day, int blockId, const MissionData& missionData, int planet);
    void BlockButton(int planet);
    void ButtonClicked();
    // A friend whose furthest level is this one: their picture in the next free avatar holder.
    // False (nothing shown) when the friend has no picture address or three are shown already.
    bool SetFriend(const PlayFab::FriendInfo& info);
    // Puts the picture at `url` into `image`: from the picture cache when it is there, else
    // downloaded into the cache. `loading` shows meanwhile, `display` once it is over, also when
    // the download failed (the holder's silhouette stays then).
    static void LoadImage(const std::string& url, Ref<Image> image, Ref<GameObject> loading, Ref<GameObject> display);

    static LevelPanelButton& Build(Transform* parent, Vector2 position, int day);

private:
    void ClearFriends();
};
