// Friends' progress; see FriendsPlacement.h.
#include "data/cloud/FriendsPlacement.h"

#include "data/cloud/CloudMerge.h"
#include "data/store/SaveManager.h"
#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/core/Log.h"

#include <charconv>

using namespace PlayFab;

// Refreshes the friends' highest levels in two stages. When a session is open and the interval is
// over, it asks for the friend list; that answer publishes a new list with the levels at 0 and
// sends one data request per friend kept. Those answers then fill their own entries, in whatever
// order they arrive. The published list is shared state, so an answer writes only while the list
// it was asked for is still the current one.
void FriendsProgress::UpdateFriendPlacementList()
{
    const auto now = std::chrono::system_clock::now();
    if (!PlayFabClientAPI::IsClientLoggedIn() || now <= SaveManager::nextUpdateTimeFriends)
        return;
    // Set before asking, so a failed refresh waits for the next interval too.
    SaveManager::nextUpdateTimeFriends = now + std::chrono::seconds(SaveManager::timeUserFriendsUpdate);
    GetFriendsListRequest request;
    request.ProfileConstraints = PlayerProfileViewConstraints{true, true};
    request.IncludeSteamFriends = true;
    PlayFabClientAPI::GetFriendsList(
        request,
        [](const GetFriendsListResult& result) {
            auto list = std::make_shared<std::vector<FriendsPlacement>>();
            friendPlacementList = list;
            // With 35 friends only the first 20 are kept; with 7, n is 7.
            const size_t n = std::min(result.Friends.size(), static_cast<size_t>(maxFriends));
            for (size_t i = 0; i < n; ++i)
                list->push_back({0, result.Friends[i]});
            // A second loop, so the entries are all in place before the first answer can come; the
            // list does not grow afterwards and index i stays valid.
            for (size_t i = 0; i < n; ++i) {
                GetUserDataRequest data;
                data.PlayFabId = result.Friends[i].FriendPlayFabId;
                data.Keys = std::vector<std::string>{CloudMerge::publicLevelKey};
                // The answer fills this list's entry; a list rebuilt meanwhile is not touched.
                std::weak_ptr<std::vector<FriendsPlacement>> weak = list;
                PlayFabClientAPI::GetUserData(
                    data,
                    [weak, i](const GetUserDataResult& answer) {
                        auto it = answer.Data.find(CloudMerge::publicLevelKey);
                        std::shared_ptr<std::vector<FriendsPlacement>> current = weak.lock();
                        // A missing key, a freed list or one that is no longer published ends
                        // here, and the entry keeps its level.
                        if (it == answer.Data.end() || current == nullptr || current != friendPlacementList)
                            return;
                        int level = 0;
                        const std::string& text = it->second.Value;
                        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
                        // The whole text has to be a number: "57" gives 57, while "57a" stops at
                        // the letter and is refused.
                        if (ec != std::errc() || end != text.data() + text.size()) {
                            Log::Warning("friend's highest level is not a number: " + text);
                            return;
                        }
                        FriendsPlacement& placement = (*current)[i];
                        if (placement.highestLevel == 0)
                            placement.highestLevel = level;
                    },
                    [](const PlayFabError& error) { Log::Warning(error.errorMessage); });
            }
        },
        [](const PlayFabError& error) { Log::Warning(error.errorMessage); });
}

void FriendsProgress::Reset() { friendPlacementList.reset(); }
