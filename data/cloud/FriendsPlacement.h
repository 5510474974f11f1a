// The friends' progress that the level selection shows on its level buttons: the first 20
// friends of the backend's friend list, each with the highest level released, refreshed at most
// every 600 seconds (SaveManager::timeUserFriendsUpdate).
#pragma once
#include "platform/cloud/PlayFabModels.h"

#include <memory>
#include <vector>

struct FriendsPlacement {
    int highestLevel = 0;  // 0 until the friend's answer arrives
    PlayFab::FriendInfo info;
};

class FriendsProgress {
public:
    static constexpr int maxFriends = 20;

    // Start-up and every scene transition: a new list when a session is open and the last
    // refresh is old enough.
    static void UpdateFriendPlacementList();
    // Null until the first answer.
    static const std::vector<FriendsPlacement>* FriendsPlacementList() { return friendPlacementList.get(); }
    static void Reset();

private:
    static inline std::shared_ptr<std::vector<FriendsPlacement>> friendPlacementList;
};
