// CloudOnline: the store's online side over the cloud classes: best entries from
// LeaderboardService, the friends' progress from FriendsProgress, pictures from PictureCache;
// its reset also forgets the session and the login (PlayFabLogin).
#pragma once
#include "data/store/SaveManagerOnline.h"

class CloudOnline : public SaveManagerOnline {
public:
    void GetBestResultAtLevel(int levelId, BestCallback success) override;
    void GetBestResultAtLevelFriend(int levelId, BestCallback success) override;
    void UpdateFriendPlacementList() override;
    const std::vector<FriendsPlacement>* FriendsPlacementList() const override;
    PictureTexture GetPlayerImageFromCache(const std::string& imageUrl) override;
    void AddImageToCache(const std::string& imageUrl, PictureTexture texture) override;
    void Reset() override;
};
