// LevelPanelBlock: one planet's level map — twenty level buttons along a winding path, the
// played part of the path solid and the locked part dashed, scrolled to the level in focus, with
// the friends who got furthest on this planet on their levels.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILineRenderer.h"
#include "progression/Missions.h"

#include <functional>
#include <vector>

struct FriendsPlacement;

class LevelPanelButton;

class LevelPanelBlock : public Behaviour {
public:
    Ref<RectTransform> scrollContent;
    Ref<GameObject> contentArea;
    Ref<UILineRenderer> lineRendererCompleted, lineRendererNotCompleted;
    std::vector<Ref<LevelPanelButton>> buttons;
    Ref<Text> planetName;

    void SetButtonsAndShowPanel(int idBlock, const MissionBlock& blockData, int focusedLevelId);
    // Each friend whose highest level lies on planet idBlock on that level's button.
    void ShowFriends(int idBlock, const std::vector<FriendsPlacement>& friends);

    // Where the friends' progress comes from (the store's list, null until it has arrived).
    static std::function<const std::vector<FriendsPlacement>*()> friendPlacements;
    void ReturnClicked();

    // Where day `day`'s button sits on the map (content units from the bottom centre).
    static Vector2 ButtonPosition(int day);
    static constexpr float mapHeight = 5700.0f;

    static LevelPanelBlock& Build(Transform* parent);
};
