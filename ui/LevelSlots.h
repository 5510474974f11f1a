// LevelSlots: what the level's panels share — the title "planet <name> <day>", the medal flags
// padded to the mission's challenges, filling the three challenge slots without celebration,
// and the best-result line.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "progression/Missions.h"

#include <functional>
#include <string>
#include <vector>

class ChallengeObject;
class PanelAnimator;

namespace LevelSlots {
// "planet " + the planet's name + " " + the day; "" when the catalogue lacks the planet.
std::string Title(int levelId);
// The stored flags copied position by position, padded with false to the challenge count.
std::vector<bool> StoredFlags(int levelId, size_t challengeCount);
// The slot a challenge goes to: the middle one for a single challenge.
int SlotOf(size_t index, size_t challengeCount);
// All slots off, then each challenge in its slot with its flag, no celebration.
void ShowChallenges(const std::vector<Ref<ChallengeObject>>& slots, const std::vector<Challenge>& challenges,
                    const std::vector<bool>& flags);
// A score as the player reads it: "3 twists · 0:25".
std::string ScoreText(int score);

// The best-result line: hidden when best < 1; otherwise the result, marked when new.
struct BestResult {
    Ref<GameObject> root;
    Ref<Text> text;
    Ref<GameObject> newMark;
    void DisplayScore(int score, bool isNew) const;
    void Hide() const;
};
BestResult BuildBestResult(Transform* parent, Vector2 anchor, Vector2 position);

// What every level summary shows (the menu's selected level, the level's own start panel): the
// title, the best result and the challenges with their stored medals.
void ShowLevelSummary(const Ref<Text>& title, const BestResult& best, const std::vector<Ref<ChallengeObject>>& slots, int levelId,
                      const MissionData& mission);

// The card both level summaries are: over a dimmed screen (`root`), a card with a blue header
// holding the title, the three challenge slots, and from the bottom up the play button (named
// `playName`), the two best players and the best result. `closeRoom` keeps the title clear of
// a close button the caller puts at the header's right.
struct LevelCard {
    Ref<GameObject> content;
    Ref<GameObject> header;
    Ref<PanelAnimator> animator;
    Ref<Text> levelName;
    std::vector<Ref<ChallengeObject>> challenges;
    BestResult bestResult;
    Ref<GameObject> leaderboard;
    Ref<GameObject> playButton;
    // In the play button's place when the level cannot be opened.
    Ref<Text> unavailable;
};
LevelCard BuildLevelCard(GameObject& root, float centreY, bool closeRoom, const std::string& playName,
                         std::function<void()> play);

// Whether level `levelId` can be opened: a loaded bundle holds it or the content folder has its
// file. ("all levels" of the developer page offers levels that are not made yet.)
bool LevelAvailable(int levelId);

// Where the leaderboard widget sits; the cloud side fills the slot and updates it per level.
using LeaderboardUpdate = std::function<void(GameObject& slot, int levelId)>;
void SetLeaderboardUpdate(LeaderboardUpdate update);
void UpdateLeaderboard(GameObject* slot, int levelId);
}  // namespace LevelSlots
