// The offline stand-in of the store's online side; see SaveManagerOnline.h.
#include "data/store/SaveManagerOnline.h"

void OfflineOnline::GetBestResultAtLevel(int /*levelId*/, BestCallback success)
{
    if (success)
        success(std::nullopt);
}

void OfflineOnline::GetBestResultAtLevelFriend(int /*levelId*/, BestCallback success)
{
    if (success)
        success(std::nullopt);
}
