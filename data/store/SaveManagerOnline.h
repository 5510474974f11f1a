// The seam between the player state store and its online side: the levels' best entries, the
// friends' progress and the profile-picture cache live with the cloud classes, which the store
// cannot link. The game installs the cloud's side at boot; until then OfflineOnline answers as
// a run without a session would.
#pragma once
#include "data/cloud/FriendsPlacement.h"
#include "data/cloud/PictureCache.h"
#include "platform/cloud/PlayFabModels.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SaveManagerOnline {
public:
    using BestEntry = std::optional<PlayFab::PlayerLeaderboardEntry>;
    using BestCallback = std::function<void(const BestEntry& entry)>;

    virtual ~SaveManagerOnline() = default;

    // The level's best entry overall / among the friends. Without a session: at once with no
    // entry; an empty answer calls nothing.
    virtual void GetBestResultAtLevel(int levelId, BestCallback success) = 0;
    virtual void GetBestResultAtLevelFriend(int levelId, BestCallback success) = 0;
    virtual void UpdateFriendPlacementList() = 0;
    // Null until the first answer.
    virtual const std::vector<FriendsPlacement>* FriendsPlacementList() const = 0;
    virtual PictureTexture GetPlayerImageFromCache(const std::string& imageUrl) = 0;
    virtual void AddImageToCache(const std::string& imageUrl, PictureTexture texture) = 0;
    // Forgets the login, the friends' progress and the cached pictures (a new run).
    virtual void Reset() = 0;
};

// No online side: no session, so no entries, no friends and nothing worth caching.
class OfflineOnline : public SaveManagerOnline {
public:
    void GetBestResultAtLevel(int levelId, BestCallback success) override;
    void GetBestResultAtLevelFriend(int levelId, BestCallback success) override;
    void UpdateFriendPlacementList() override {}
    const std::vector<FriendsPlacement>* FriendsPlacementList() const override { return nullptr; }
    PictureTexture GetPlayerImageFromCache(const std::string& /*imageUrl*/) override { return nullptr; }
    void AddImageToCache(const std::string& /*imageUrl*/, PictureTexture /*texture*/) override {}
    void Reset() override {}
};
