// The level panels' two best entries: the best player overall and the best among the player and
// their friends, each with picture, name and twist count. Until an answer comes they say "No
// entries yet" (or "Offline" without a backend session);
// an answer for a level no longer shown is dropped.
#pragma once
#include "data/cloud/LeaderboardService.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Leaderboard : public Behaviour {
public:
    // What the entries say when there is no best player to show: never a made-up player.
    static constexpr const char* noEntriesText = "No entries yet";
    static constexpr const char* offlineText = "Offline";
    // A best player whose profile has no name.
    static constexpr const char* unnamedText = "A player";

    Ref<Image> globalImage;
    Ref<Text> globalName;
    Ref<Text> globalVal;
    Ref<GameObject> contentFacebook;
    Ref<Image> fbImage;
    Ref<Text> fbName;
    Ref<Text> fbVal;
    Ref<GameObject> loadingGlobal, imageGlobal, loadingFriends, imageFriends;
    // A player without a picture: the astronaut silhouette on the entry's round backing.
    Sprite defaultImage = Sprite::Icon(IconKind::User);
    int tmpLevelId = 0;

    void UpdateLeaderboard(int levelId);
    void UpdateLeaderboardSameLevel();
    void CallbackGlobal(const std::optional<PlayFab::PlayerLeaderboardEntry>& entry);
    void CallbackFb(const std::optional<PlayFab::PlayerLeaderboardEntry>& entry);

    // The twist count of a best result's statistic: (-value) / 1000.
    static std::string TwistText(int statValue);
    // The profile's name, else "you" for the player's own entry, else "A player".
    static std::string NameOf(const PlayFab::PlayerLeaderboardEntry& entry);

private:
    void Ask();
    void Fill(const PlayFab::PlayerLeaderboardEntry& entry, Image* picture, Text* name, Text* value, GameObject* busy,
              GameObject* frame);
    // Bumped by every new request, so late answers of an earlier one change nothing.
    int requestSerial = 0;
};
