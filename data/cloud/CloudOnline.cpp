// The store's online side over the cloud classes; see CloudOnline.h.
#include "data/cloud/CloudOnline.h"

#include "data/cloud/LeaderboardService.h"
#include "data/cloud/PlayFabLogin.h"
#include "platform/cloud/PlayFabClientAPI.h"

// Answers the store's online requests by handing each one to static functions of the cloud
// classes. The class adds no fields of its own; callbacks and textures are moved on rather than
// kept. Reset is the only call that reaches several classes at once.
void CloudOnline::GetBestResultAtLevel(int levelId, BestCallback success)
{
    LeaderboardService::GetBestResultAtLevel(levelId, std::move(success));
}

void CloudOnline::GetBestResultAtLevelFriend(int levelId, BestCallback success)
{
    LeaderboardService::GetBestResultAtLevelFriend(levelId, std::move(success));
}

void CloudOnline::UpdateFriendPlacementList() { FriendsProgress::UpdateFriendPlacementList(); }

const std::vector<FriendsPlacement>* CloudOnline::FriendsPlacementList() const { return FriendsProgress::FriendsPlacementList(); }

PictureTexture CloudOnline::GetPlayerImageFromCache(const std::string& imageUrl)
{
    return PictureCache::GetPlayerImageFromCache(imageUrl);
}

void CloudOnline::AddImageToCache(const std::string& imageUrl, PictureTexture texture)
{
    PictureCache::AddImageToCache(imageUrl, std::move(texture));
}

void CloudOnline::Reset()
{
    // A new run starts without a session, as a new process would.
    PlayFab::PlayFabClientAPI::ForgetAllCredentials();
    // With no fields here to clear, the reset has to be passed on to the classes behind the calls.
    PlayFabLogin::Reset();
    FriendsProgress::Reset();
    PictureCache::Reset();
}
