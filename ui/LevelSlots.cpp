// Shared pieces of the level panels.
#include "ui/LevelSlots.h"

#include "platform/content/BundleScenes.h"
#include "platform/ui/CanvasGroup.h"
#include "play/LevelBuilder.h"
#include "progression/LevelManager.h"
#include "ui/ChallengeObject.h"
#include "ui/PanelAnimator.h"
#include "ui/Widgets.h"

#include <fstream>

namespace LevelSlots {

// Builds the card that shows a level's summary and fills it from the stored progress.
// BuildLevelCard creates the widgets and returns references to them; ShowLevelSummary then writes
// the title, the best result and the challenges, padding the stored medals through StoredFlags
// before ShowChallenges places them. The leaderboard works through a callback:
// SetLeaderboardUpdate registers it, and UpdateLeaderboard does nothing until that has happened.
std::string Title(int levelId)
{
    const MissionBlock* block = LevelManager::GetMissionBlockByLevelId(levelId);
    // Without a catalogue block the planet's number stands in for its name, as in "planet 3 7" for
    // day 7 of planet 3.
    if (block == nullptr)
        return "planet " + std::to_string(LevelManager::getPlanet(levelId)) + " " +
               std::to_string(LevelManager::getLevel(levelId));
    return "planet " + block->missionName + " " + std::to_string(LevelManager::getLevel(levelId));
}

std::vector<bool> StoredFlags(int levelId, size_t challengeCount)
{
    std::vector<bool> flags(challengeCount, false);
    // Copying stops at the shorter of the two lists: one stored true for three challenges gives
    // true, false, false, and flags beyond the challenge count are dropped.
    if (std::optional<std::vector<bool>> stored = LevelManager::GetObjectivesAtLevel(levelId))
        for (size_t i = 0; i < challengeCount && i < stored->size(); ++i)
            flags[i] = (*stored)[i];
    return flags;
}

// Two challenges take slots 0 and 1; only a lone one is moved to slot 1.
int SlotOf(size_t index, size_t challengeCount) { return challengeCount == 1 ? 1 : static_cast<int>(index); }

void ShowChallenges(const std::vector<Ref<ChallengeObject>>& slots, const std::vector<Challenge>& challenges,
                    const std::vector<bool>& flags)
{
    // Clears all slots first, so a level with one challenge does not keep those of a fuller level
    // shown before. The parent is switched because it is the slot box around the challenge, so
    // each challenge must have one.
    for (const Ref<ChallengeObject>& s : slots)
        if (ChallengeObject* c = s.Get())
            c->transform().parent()->gameObject().SetActive(false);
    for (size_t i = 0; i < challenges.size() && i < 3; ++i) {
        const int slot = SlotOf(i, challenges.size());
        if (slot >= static_cast<int>(slots.size()))
            continue;
        ChallengeObject* c = slots[static_cast<size_t>(slot)].Get();
        if (c == nullptr)
            continue;
        c->transform().parent()->gameObject().SetActive(true);
        // A flags list shorter than the challenges counts as not earned for the rest.
        c->SetChallenge(challenges[i], i < flags.size() && flags[i], false, 0.4f);
    }
}

std::string ScoreText(int score)
{
    // A score packs twists times 1000 plus seconds, so 1075 reads as 1 twist and 1:15. Seconds
    // must stay below 1000 or they would spill into the twists.
    const int twists = score / 1000, seconds = score % 1000;
    return std::to_string(twists) + (twists == 1 ? " twist  " : " twists  ") + std::to_string(seconds / 60) + ":" +
           Widgets::TwoDigits(seconds % 60);
}

void BestResult::DisplayScore(int score, bool isNew) const
{
    if (GameObject* r = root.Get())
        r->SetActive(true);
    if (Text* t = text.Get())
        t->text = "Best: " + ScoreText(score);
    // Set both ways, so the mark from an earlier new best goes away when an old result is shown.
    if (GameObject* m = newMark.Get())
        m->SetActive(isNew);
}

void BestResult::Hide() const
{
    if (GameObject* r = root.Get())
        r->SetActive(false);
}

BestResult BuildBestResult(Transform* parent, Vector2 anchor, Vector2 position)
{
    using namespace Widgets;
    BestResult b;
    GameObject& root = Box("BestResult", parent, anchor, position, {700.0f, 76.0f});
    AddImage(root, Sprite::Rounded(38.0f), Color(0.0f, 0.0f, 0.0f, 0.08f));
    GameObject& icon = Box("Trophy", &root.transform(), {0.0f, 0.5f}, {50.0f, 0.0f}, {54.0f, 54.0f});
    AddImage(icon, Sprite::Icon(IconKind::Star), UiPalette::gold);
    GameObject& text = Fill("Text", &root.transform());
    Rt(text).SetOffsetMin({90.0f, 0.0f});
    b.text = &AddText(text, "", 36, TextAnchor::MiddleLeft, UiPalette::ink);
    GameObject& mark = Box("NewBest", &root.transform(), {1.0f, 0.5f}, {-90.0f, 0.0f}, {160.0f, 60.0f});
    AddImage(mark, Sprite::Rounded(30.0f), UiPalette::coral);
    Label("Text", &mark.transform(), "NEW!", 32, TextAnchor::MiddleCenter, UiPalette::white);
    b.root = &root;
    b.newMark = &mark;
    // Starts hidden; DisplayScore is what switches it on.
    root.SetActive(false);
    return b;
}

namespace {
LeaderboardUpdate& Slot()
{
    // A local static is built on first use, so a callback can be registered even during start-up
    // of other static objects. There is one for the whole program, and a later registration
    // replaces the earlier one.
    static LeaderboardUpdate update;
    return update;
}
}  // namespace

void SetLeaderboardUpdate(LeaderboardUpdate update) { Slot() = std::move(update); }
void UpdateLeaderboard(GameObject* slot, int levelId)
{
    if (slot != nullptr && Slot())
        Slot()(*slot, levelId);
}

}  // namespace LevelSlots

namespace LevelSlots {
void ShowLevelSummary(const Ref<Text>& title, const BestResult& best, const std::vector<Ref<ChallengeObject>>& slots, int levelId,
                      const MissionData& mission)
{
    if (Text* t = title.Get())
        t->text = Title(levelId);
    const int score = LevelManager::GetScoreAtLevel(levelId);
    // A score below 1 means there is no result to show, so the line is hidden instead of reading
    // "0 twists".
    if (score < 1)
        best.Hide();
    else
        best.DisplayScore(score, false);
    ShowChallenges(slots, mission.challenges, StoredFlags(levelId, mission.challenges.size()));
}
}  // namespace LevelSlots

namespace LevelSlots {
LevelCard BuildLevelCard(GameObject& root, float centreY, bool closeRoom, const std::string& playName, std::function<void()> play)
{
    using namespace Widgets;
    LevelCard c;
    GameObject& card = Box("Content", &root.transform(), {0.5f, 0.5f}, {0.0f, centreY}, {960.0f, 1160.0f});
    Card(card);
    card.AddComponent<CanvasGroup>();
    c.content = &card;
    PanelAnimator& anim = root.AddComponent<PanelAnimator>();
    // The animator sits on the root but gets the card as its body, keeping the dimmed screen apart
    // from the card.
    anim.body = &card;
    c.animator = &anim;
    GameObject& header = Box("Header", &card.transform(), {0.5f, 1.0f}, {0.0f, -10.0f}, {1000.0f, 170.0f}, {0.5f, 1.0f});
    AddImage(header, Sprite::Rounded(60.0f, 14.0f), UiPalette::blue);
    c.header = &header;
    GameObject& title = Fill("LevelName", &header.transform());
    // The insets leave 1000 - 150 - 60 = 790 of the header's width for the title.
    if (closeRoom) {
        Rt(title).SetOffsetMax({-150.0f, 0.0f});
        Rt(title).SetOffsetMin({60.0f, 0.0f});
    }
    c.levelName = &AddText(title, "", 60, TextAnchor::MiddleCenter, UiPalette::white);
    for (int i = 0; i < 3; ++i) {
        // The slots are centred 270, 420 and 570 below the top; at 130 high that leaves 20 between
        // them.
        GameObject& slot = Box("ChallengeSlot" + std::to_string(i), &card.transform(), {0.5f, 1.0f},
                               {0.0f, -270.0f - 150.0f * static_cast<float>(i)}, {860.0f, 130.0f});
        // The order of this list is the slot order that SlotOf indexes into, top to bottom.
        c.challenges.push_back(&ChallengeObject::Build(&slot.transform(), i + 1));
    }
    c.bestResult = BuildBestResult(&card.transform(), {0.5f, 0.0f}, {0.0f, 380.0f});
    // Left empty here; the registered leaderboard callback receives this box to fill.
    c.leaderboard = &Box("Leaderboard", &card.transform(), {0.5f, 0.0f}, {0.0f, 250.0f}, {860.0f, 100.0f});
    c.playButton = &MakeButton(playName, &card.transform(), {0.5f, 0.0f}, {0.0f, 110.0f}, {520.0f, 160.0f}, "Play",
                               IconKind::Play, UiPalette::go, std::move(play))
                        .gameObject();
    // Shares the play button's position and starts hidden, so a caller that shows it has to
    // activate this object and hide the button.
    GameObject& note = Box("Unavailable", &card.transform(), {0.5f, 0.0f}, {0.0f, 110.0f}, {860.0f, 160.0f});
    c.unavailable = &AddText(note, "", 40, TextAnchor::MiddleCenter, UiPalette::coral);
    note.SetActive(false);
    return c;
}

bool LevelAvailable(int levelId)
{
    const std::string name = std::to_string(levelId);
    // A bundled scene is found by the level id in decimal digits. Only when none matches is the
    // level file tried, and it is opened just to see whether that works.
    if (BundleScenes::Find(name))
        return true;
    return std::ifstream(LevelBuilder::LevelPath(levelId)).good();
}
}  // namespace LevelSlots
