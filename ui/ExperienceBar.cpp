// The experience bar and its counting routine.
#include "ui/ExperienceBar.h"

#include "progression/ExperienceManager.h"
#include "ui/BurstEffect.h"
#include "ui/UiSounds.h"
#include "ui/UnlockPanel.h"
#include "ui/Widgets.h"

#include <algorithm>

// Shows experience as a fill, a figure pair and a level badge, either set at once or counted up.
// The two Setup methods fix amountDone and target; one of them has to run before the first gain,
// because the count watches for that target. ExperienceGained raises amountDone and starts CountUp
// if none is running. CountUp redraws through Show, bursts the badge at each threshold and
// presents an unlocked item once the counting has stopped.
int ExperienceBar::LevelOf(int exp)
{
    if (const ExperienceManager* em = ExperienceManager::Instance.Get())
        return em->GetExpLevelWithExp(exp);
    const auto& stages = ExperienceManager::defaultExpStages;
    // Reaching a threshold already counts as the next level: with stages of, say, 50 and 120, 49
    // is level 0 and 50 is level 1. Totals past the last stage stay on the last index.
    for (size_t i = 0; i < stages.size(); ++i)
        if (exp < stages[i])
            return static_cast<int>(i);
    return static_cast<int>(stages.size()) - 1;
}

int ExperienceBar::TargetOf(int lvl)
{
    if (const ExperienceManager* em = ExperienceManager::Instance.Get())
        return em->GetExpTargetAtLevel(lvl);
    const auto& stages = ExperienceManager::defaultExpStages;
    // Clamped, so a level outside the table takes the nearest stage.
    return stages[static_cast<size_t>(std::clamp(lvl, 0, static_cast<int>(stages.size()) - 1))];
}

// Level 0 has no stage before it, so its stretch starts at zero.
int ExperienceBar::PrevTargetOf(int lvl) { return lvl <= 0 ? 0 : TargetOf(lvl - 1); }

void ExperienceBar::Show(int shown, int lvl, int prev)
{
    // The fill covers the current level only: from 50 to 120, a total of 85 gives 35 / 70, half a
    // bar. An empty span shows a full bar instead of dividing by zero. The target comes from the
    // field, so callers set it first.
    const int span = target - prev;
    if (Image* f = fillMask.Get())
        f->fillAmount = span > 0 ? std::clamp(static_cast<float>(shown - prev) / static_cast<float>(span), 0.0f, 1.0f) : 1.0f;
    if (Text* t = currentProgress.Get())
        t->text = std::to_string(shown) + " / " + std::to_string(target);
    if (Text* t = level.Get())
        t->text = std::to_string(lvl);
}

// Places the bar at a given total without counting, as the starting point for a later
// ExperienceGained.
void ExperienceBar::SetupBarPrevVal(int prevVal)
{
    amountDone = prevVal;
    const int lvl = LevelOf(prevVal);
    target = TargetOf(lvl);
    Show(amountDone, lvl, PrevTargetOf(lvl));
}

void ExperienceBar::SetupBarCurrentState()
{
    ExperienceManager* em = ExperienceManager::Instance.Get();
    if (em == nullptr) {
        SetupBarPrevVal(0);
        return;
    }
    amountDone = em->CurrentExp();
    const int lvl = em->GetCurrentExpLevel(false);
    target = em->GetExpTargetAtLevel(lvl);
    Show(amountDone, lvl, em->GetPrevExpTargetAtLevel(lvl));
}

void ExperienceBar::ExperienceGained(int amount)
{
    // Read before the addition, since the count starts from the old total. A count already running
    // needs no second routine: it compares with amountDone at each step, so 40 + 15 followed by +
    // 10 simply runs on to 65.
    const int start = amountDone;
    amountDone += amount;
    if (!fadeBarRoutineRunning)
        StartRoutine(CountUp(start));
}

Routine ExperienceBar::CountUp(int start)
{
    // From here until it is cleared at the end, new gains only raise amountDone.
    fadeBarRoutineRunning = true;
    UiSounds::Loop("ExperienceBarSound", true);
    int shown = start;
    int lvl = LevelOf(shown);
    int prev = PrevTargetOf(lvl);
    bool unlockDue = false;
    while (true) {
        Show(shown, lvl, prev);
        // Tested after Show, so the final value is drawn before the routine ends; a gain of zero
        // just redraws.
        if (shown >= amountDone) {
            UiSounds::Loop("ExperienceBarSound", false);
            if (unlockDue) {
                // The running flag stays set during this wait, so a gain arriving now is picked up
                // by the check that follows, with unlockDue still raised for the next stop.
                co_await Wait::Seconds(unlockDelay);
                if (shown < amountDone) {
                    // More experience came meanwhile (the next medal): counted first.
                    UiSounds::Loop("ExperienceBarSound", true);
                    continue;
                }
                unlockDue = false;
                ShowUnlockedItem();
            }
            fadeBarRoutineRunning = false;
            co_return;
        }
        // One point per wait, so a gain of 50 takes at least a second.
        co_await Wait::Seconds(0.02f);
        ++shown;
        // Equality is enough because shown rises by one and cannot jump over a threshold.
        if (shown == target) {
            if (GameObject* fx = effectLevelUp.Get()) {
                // Switched off first, so a burst still active from the previous level-up is
                // activated afresh.
                fx->SetActive(false);
                fx->SetActive(true);
            }
            lvl = LevelOf(shown);
            // Target and prev follow from the new level, so it is worked out first. At 50 with
            // stages 50 and 120, the bar restarts empty on the way to 120.
            target = TargetOf(lvl);
            prev = PrevTargetOf(lvl);
            // Written here because the next Show comes only after the short wait below.
            if (Text* t = level.Get())
                t->text = std::to_string(lvl);
            co_await Wait::Seconds(0.04f);
            unlockDue = true;
        }
    }
}

void ExperienceBar::ShowUnlockedItem()
{
    // The panel is looked up first, so no item is requested when there is nothing to present it
    // on.
    if (UnlockPanel* panel = FindObjectOfType<UnlockPanel>(true)) {
        ExperienceManager* em = ExperienceManager::Instance.Get();
        if (std::optional<OfflineStoreItem> item = em != nullptr ? em->GetItemUnlocked() : std::nullopt)
            panel->ShowPanel(*item, nullptr);
    }
}

ExperienceBar& ExperienceBar::Build(Transform* parent, Vector2 anchor, Vector2 position, float width)
{
    using namespace Widgets;
    GameObject& root = Box("ExperienceBar", parent, anchor, position, {width, 110.0f});
    ExperienceBar& bar = root.AddComponent<ExperienceBar>();
    // The pill starts 60 in from the left and the badge reaches to 110, so the badge overlaps the
    // pill's left end.
    GameObject& pill = Box("Pill", &root.transform(), {0.0f, 0.5f}, {60.0f, 0.0f}, {width - 60.0f, 64.0f}, {0.0f, 0.5f});
    // A dark track reads on the cream panels and on the menu's night sky alike, so an empty bar
    // still shows as a bar.
    AddImage(pill, Sprite::Rounded(32.0f), Color(0.16f, 0.18f, 0.30f, 0.92f));
    GameObject& fill = Fill("Fill", &pill.transform(), 6.0f);
    Image& f = AddImage(fill, Sprite::Rounded(26.0f), Color(0.45f, 0.88f, 1.0f, 1.0f));
    // A horizontal fill lets Show move the bar through fillAmount alone, without resizing it.
    f.type = Image::Type::Filled;
    f.fillMethod = Image::FillMethod::Horizontal;
    f.fillAmount = 0.0f;
    bar.fillMask = &f;
    bar.currentProgress = &Label("Progress", &pill.transform(), "0 / 50", 32, TextAnchor::MiddleCenter, UiPalette::white);
    // White figures stay readable over the bright fill.
    bar.currentProgress.Get()->shadowColor = Color(0.05f, 0.10f, 0.25f, 0.6f);

    GameObject& badge = Box("LevelBadge", &root.transform(), {0.0f, 0.5f}, {55.0f, 0.0f}, {110.0f, 110.0f});
    Image& b = AddImage(badge, Sprite::Circle(), UiPalette::gold);
    b.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.3f);
    b.shadowOffset = Vector2(0.0f, -5.0f);
    b.shadowSoftness = 10.0f;
    bar.level = &Label("Level", &badge.transform(), "0", 52, TextAnchor::MiddleCenter, UiPalette::ink);
    GameObject& burst = Box("LevelUpEffect", &badge.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {190.0f, 190.0f});
    AddImage(burst, Sprite::Icon(IconKind::Star), Color(1.0f, 0.9f, 0.4f, 0.8f));
    burst.AddComponent<BurstEffect>();
    // First among the badge's children, so the level number is drawn over the star.
    burst.transform().SetSiblingIndex(0);
    burst.SetActive(false);
    bar.effectLevelUp = &burst;
    return bar;
}
