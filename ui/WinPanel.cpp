// The end-of-level panel.
#include "ui/WinPanel.h"

#include "data/store/SaveManager.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Review.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "play/GameController.h"
#include "play/GlassesMode.h"
#include "progression/ExperienceManager.h"
#include "progression/LevelManager.h"
#include "progression/ObjectiveManager.h"
#include "ui/ChallengeObject.h"
#include "ui/ExperienceBar.h"
#include "ui/ObjectiveUi.h"
#include "ui/PanelAnimator.h"
#include "ui/Settings.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

namespace {
// Runs a level's win, failure and pause forms on one shared card. Build makes the parts once and
// leaves the root inactive; each Show method activates it, switches headers and buttons for its
// form, fills in the medals and triggers the entrance. The experience bar is first set to its
// value at the level's start, and coroutines then add the gains in step with medals and
// objectives. Button clicks come back to this class, which passes them on to GameController.
void SetOn(const Ref<GameObject>& go, bool on)
{
    if (GameObject* g = go.Get())
        g->SetActive(on);
}
int CurrentLevel() { return GameController::CurrentLevelId(); }
}  // namespace

WinPanel* WinPanel::Instance() { return Widgets::FindInstance(instance, "WinPanel"); }

void WinPanel::Awake() { instance = this; }
void WinPanel::OnDestroy()
{
    // Cleared only while it still points here: another panel's Awake may already have put itself
    // in its place, and that entry must survive.
    if (instance.Get() == this)
        instance = nullptr;
}

void WinPanel::SetTitle(Text* text, int levelId, const char* suffix) const
{
    // The suffix brings its own leading space, as in " paused!".
    if (text != nullptr)
        text->text = LevelSlots::Title(levelId) + suffix;
}

std::string WinPanel::OptimalText(int twists, int par)
{
    // A negative par means the level has none. With a par of 5, 6 twists give no text, 5 give
    // "Optimal solution: 5 twists" and 4 give "Better than par (5 twists)!".
    if (par < 0 || twists > par)
        return "";
    const std::string count = std::to_string(par) + (par == 1 ? " twist" : " twists");
    return twists == par ? "Optimal solution: " + count : "Better than par (" + count + ")!";
}

std::vector<float> WinPanel::CelebrationDelays(const std::vector<bool>& objectivesNew, size_t challengeCount)
{
    // 0.4 seconds is the value for a lone challenge and for medals that aren't new.
    std::vector<float> delays(challengeCount, 0.4f);
    if (challengeCount == 1)
        return delays;
    // New medals follow one another a second apart, and the others take no turn: flags of true,
    // false, true give 0, 0.4 and 1. Challenges beyond the end of objectivesNew count as not new.
    float next = 0.0f;
    for (size_t i = 0; i < challengeCount; ++i)
        if (i < objectivesNew.size() && objectivesNew[i]) {
            delays[i] = next;
            next += 1.0f;
        }
    return delays;
}

void WinPanel::ShowWinPanel(int /*stars*/, int score, int oldScore, const std::vector<bool>& objectivesNew,
                            const std::vector<bool>& mergedObjective, const std::vector<Challenge>& challenges,
                            int expAtLevelStart)
{
    // Build leaves the root inactive, so nothing set below would be seen without this.
    gameObject().SetActive(true);
    const int levelId = CurrentLevel();
    // AskForReview is consulted only once the highest level has reached the threshold.
    if (LevelManager::HighestLevel() >= SaveManager::ReviewQuestionAfter() && SaveManager::AskForReview()) {
        // The reply may come later, so the callback captures nothing of the panel. An error just
        // means that no review is launched, and the win goes on regardless.
        ReviewService::Get().RequestReviewFlow([](const std::string& error, ReviewInfo info) {
            if (error.empty())
                ReviewService::Get().LaunchReviewFlow(info, [] {});
        });
    }
    LevelSlots::UpdateLeaderboard(leaderboard.Get(), levelId);
    // A score below 1 counts as no result. Lower is better: 5000 after 7000 is marked as a new
    // best, an equal score isn't, and an old score of 0 means there was none to beat.
    if (score < 1)
        bestResult.Hide();
    else
        bestResult.DisplayScore(score, oldScore == 0 || score < oldScore);

    SetOn(topBar, false);
    SetOn(topBarWin, true);
    SetOn(topBarFail, false);
    SetOn(backButton, false);
    SetOn(extraNextButton, true);
    SetOn(extraNextButton2, true);
    SetTitle(levelNameWin.Get(), levelId, " complete!");
    ShowSwitches(false);
    // Without a controller there is no par to compare with, so the text stays empty and the mark
    // hidden. The division drops the remainder: a score of 7250 counts as 7 twists.
    const GameController* gc = GameController::instance.Get();
    // The twists of this result, as its score carries them (the best-result line reads the same).
    const std::string optimal = gc != nullptr ? OptimalText(score / 1000, gc->par) : std::string();
    if (Text* t = optimalMark.Get()) {
        t->text = optimal;
        // The parent is the gold plate behind the text; switching only the text would leave an
        // empty plate.
        t->transform().parent()->gameObject().SetActive(!optimal.empty());
    }
    SetOn(nextButton, true);
    // The last level leads nowhere further: say so, and the next button goes home.
    const bool last = levelId >= LevelManager::getMaxLevelId();
    if (Text* note = lastPlanetNote.Get()) {
        note->text = last ? lastPlanetText : "";
        note->transform().parent()->gameObject().SetActive(last);
    }
    // Only the wording changes here; NextClicked makes the same call in both cases. The search
    // includes inactive children.
    if (GameObject* next = nextButton.Get())
        if (Text* label = next->GetComponentInChildren<Text>(true))
            label->text = last ? "Menu" : "Next";
    SetOn(content, true);
    // All slots go off first, because a level with fewer than three challenges fills only some of
    // them. The parent is the slot's box.
    for (const Ref<ChallengeObject>& s : challengeGroup)
        if (ChallengeObject* c = s.Get())
            c->transform().parent()->gameObject().SetActive(false);
    // This has to come before the routines below, which add their gains to the bar's starting
    // value.
    if (ExperienceBar* bar = expBar.Get())
        bar->SetupBarPrevVal(expAtLevelStart);

    // Build makes three slots, so further challenges are not shown.
    const size_t n = std::min<size_t>(challenges.size(), 3);
    const std::vector<float> delays = CelebrationDelays(objectivesNew, n);
    for (size_t i = 0; i < n; ++i) {
        const int slot = LevelSlots::SlotOf(i, n);
        ChallengeObject* c =
            slot < static_cast<int>(challengeGroup.size()) ? challengeGroup[static_cast<size_t>(slot)].Get() : nullptr;
        if (c == nullptr)
            continue;
        c->transform().parent()->gameObject().SetActive(true);
        // Either flag list may be shorter than the challenges; a missing entry reads as false.
        const bool isNew = i < objectivesNew.size() && objectivesNew[i];
        if (isNew) {
            c->SetChallenge(challenges[i], true, true, delays[i]);
            // The same delay as the medal's, so the bar counts up as that medal is celebrated.
            StartRoutine(DelayedExperience(challenges[i].expReward, delays[i]));
        } else {
            // A medal that isn't new appears in its merged state, without celebration and without
            // experience, which would otherwise be counted again.
            c->SetChallenge(challenges[i], i < mergedObjective.size() && mergedObjective[i], false, 0.4f);
        }
    }
    // Without a manager the list is empty, and the routine ends after its first wait.
    ObjectiveManager* om = ObjectiveManager::Instance.Get();
    StartRoutine(PresentObjectives(om != nullptr ? om->GetLatestCompletedObjectives() : std::vector<UpdatedObjective>{}));
    UiSounds::Play("WinSound");
    if (PanelAnimator* a = animator.Get())
        a->SetTrigger("Show");
}

// Adds a reward to the bar after a wait. The bar and manager are looked up only afterwards, since
// either may have gone in the meantime.
Routine WinPanel::DelayedExperience(int amount, float delay)
{
    co_await Wait::Seconds(delay);
    const ExperienceManager* em = ExperienceManager::Instance.Get();
    // The multiplier is applied here, so callers pass the plain reward: 50 at a rate of 2 adds
    // 100. Without a manager the rate is 1.
    if (ExperienceBar* bar = expBar.Get())
        bar->ExperienceGained(amount * (em != nullptr ? em->ExpMultiplyRate() : 1));
}

// The list is taken by value so that the coroutine keeps its own copy across the waits; a
// reference could outlive the caller's temporary.
Routine WinPanel::PresentObjectives(std::vector<UpdatedObjective> list)
{
    // Entries start at about 1, 3.5 and 6 seconds, each for 2.5 seconds, one after another because
    // they share a single display line.
    co_await Wait::Seconds(1.0f);
    for (const UpdatedObjective& entry : list) {
        if (ObjectiveUi* line = objectiveDisplay.Get())
            line->SetupObjective(entry.objective, true);
        if (PanelAnimator* a = expSectionAnimator.Get())
            a->SetTrigger("Show");
        // Started as a routine of its own rather than awaited, so its half second runs inside the
        // 2.5 second wait instead of lengthening it.
        StartRoutine(DelayedExperience(entry.objective.expReward, 0.5f));
        co_await Wait::Seconds(2.5f);
        if (PanelAnimator* a = expSectionAnimator.Get())
            a->SetTrigger("Hide");
    }
}

// The part shared by pause and failure. Neither has a new result, so the best score and medals
// come from what is stored for the level, and nothing is celebrated.
void WinPanel::ShowMedalsOnly(const MissionData& mission, int levelId)
{
    const int best = LevelManager::GetScoreAtLevel(levelId);
    if (best < 1)
        bestResult.Hide();
    else
        bestResult.DisplayScore(best, false);
    // Only a win leads on to the next level.
    SetOn(nextButton, false);
    SetOn(content, true);
    LevelSlots::ShowChallenges(challengeGroup, mission.challenges, LevelSlots::StoredFlags(levelId, mission.challenges.size()));
}

void WinPanel::ShowPausePanel(const MissionData& missionToPlay, int expAtLevelStart)
{
    gameObject().SetActive(true);
    // Stored on every opening, so a caller can compare it with the current frame.
    pauseShownFrame = Time::frameCount;
    transform().SetAsLastSibling();
    const int levelId = CurrentLevel();
    LevelSlots::UpdateLeaderboard(leaderboard.Get(), levelId);
    if (ExperienceBar* bar = expBar.Get())
        bar->SetupBarPrevVal(expAtLevelStart);
    SetOn(topBar, true);
    SetOn(topBarWin, false);
    SetOn(topBarFail, false);
    SetOn(backButton, true);
    SetOn(extraNextButton, false);
    SetOn(extraNextButton2, false);
    // Of the three forms only this one stops the game; BackClicked resumes it.
    if (GameController* gc = GameController::instance.Get())
        gc->StopGame(!GlassesMode::IsOn());
    SetTitle(levelName.Get(), levelId, " paused!");
    ShowSwitches(true);
    // The mark belongs to a finished result, so it is hidden here together with its plate.
    if (Text* t = optimalMark.Get())
        t->transform().parent()->gameObject().SetActive(false);
    // Also switches the content on and the next button off.
    ShowMedalsOnly(missionToPlay, levelId);
    if (PanelAnimator* a = animator.Get())
        a->SetTrigger("Show");
}

void WinPanel::ShowFailedPanel(const MissionData& missionToPlay, int expAtLevelStart)
{
    gameObject().SetActive(true);
    const int levelId = CurrentLevel();
    LevelSlots::UpdateLeaderboard(leaderboard.Get(), levelId);
    // Set before PresentObjectives starts, since that adds to the bar.
    if (ExperienceBar* bar = expBar.Get())
        bar->SetupBarPrevVal(expAtLevelStart);
    SetOn(topBar, false);
    SetOn(topBarWin, false);
    SetOn(topBarFail, true);
    SetOn(backButton, false);
    SetOn(extraNextButton, false);
    SetOn(extraNextButton2, false);
    SetTitle(levelNameFail.Get(), levelId, " failed!");
    ShowSwitches(false);
    if (Text* t = optimalMark.Get())
        t->transform().parent()->gameObject().SetActive(false);
    ShowMedalsOnly(missionToPlay, levelId);
    ObjectiveManager* om = ObjectiveManager::Instance.Get();
    // Objectives completed during a failed level still count, so they are presented with their
    // experience just as after a win.
    StartRoutine(PresentObjectives(om != nullptr ? om->GetLatestCompletedObjectives() : std::vector<UpdatedObjective>{}));
    if (PanelAnimator* a = animator.Get())
        a->SetTrigger("Show");
}

void WinPanel::ShowSwitches(bool on)
{
    SetOn(soundSwitches, on);
    // The labels are refreshed each time the switches are shown, so hidden ones can be left as
    // they are.
    if (!on)
        return;
    const std::pair<Text*, const char*> switches[] = {{musicSwitchText.Get(), "music"}, {sfxSwitchText.Get(), "sfx"}};
    // The key is compared as a std::string because comparing two const char pointers would compare
    // addresses. A preference that was never stored defaults to 1 and reads as on.
    for (const auto& [text, key] : switches)
        if (text != nullptr)
            text->text = std::string(key == std::string("music") ? "Music" : "Sound") +
                         (SaveManager::GetPref(key, 1) == 1 ? " on" : " off");
}

void WinPanel::SwitchClicked(const std::string& id)
{
    UiSounds::Play("ButtonClickedSound");
    // The preference has to change first, because ShowSwitches reads it back to write the labels.
    // The id is the preference key itself.
    Settings::TogglePref(id);
    ShowSwitches(true);
}

// Undoes ShowPausePanel: it triggers the exit and lets the game run again. AR is left alone, since
// the level goes on.
void WinPanel::BackClicked()
{
    UiSounds::Play("ButtonClickedSound");
    if (PanelAnimator* a = animator.Get())
        a->SetTrigger("Hide");
    if (GameController* gc = GameController::instance.Get())
        gc->ResumeGame();
}

namespace {
// Leaving the level leaves phone AR too: the session and its camera rig are run-wide and would
// otherwise stay on over the next scene.
void LeaveAr()
{
    if (ArService* ar = ArMode::service.get())
        ar->DeactivateAr();
}
}  // namespace

void WinPanel::RestartClicked()
{
    UiSounds::Play("ButtonClickedSound");
    // AR ends before the controller is asked to leave the level; HomeClicked and NextClicked keep
    // the same order.
    LeaveAr();
    if (GameController* gc = GameController::instance.Get())
        gc->Restart();
}

void WinPanel::HomeClicked()
{
    UiSounds::Play("ButtonClickedSound");
    LeaveAr();
    if (GameController* gc = GameController::instance.Get())
        gc->GoHome();
}

// Reached from both the next button and the small arrow on the header.
void WinPanel::NextClicked()
{
    UiSounds::Play("ButtonClickedSound");
    LeaveAr();
    if (GameController* gc = GameController::instance.Get())
        gc->NextLevel();
}

namespace {
GameObject& Header(Transform* card, const char* name, const Color& color, IconKind icon, Ref<Text>& title)
{
    using namespace Widgets;
    // The pivot is at the top centre, so the ribbon hangs from 10 units below the card's upper
    // edge. All three headers share this place, so no more than one should be on at a time.
    GameObject& h = Box(name, card, {0.5f, 1.0f}, {0.0f, -10.0f}, {1000.0f, 220.0f}, {0.5f, 1.0f});
    Image& ribbon = AddImage(h, Sprite::Rounded(60.0f, 14.0f), color);
    ribbon.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.3f);
    ribbon.shadowSoftness = 18.0f;
    // Centred 10 units above the ribbon's top, so 85 of its 150 units stick out and 65 overlap the
    // ribbon.
    GameObject& badge = Box("Badge", &h.transform(), {0.5f, 1.0f}, {0.0f, 10.0f}, {150.0f, 150.0f});
    AddImage(badge, Sprite::Circle(), UiPalette::white);
    Icon("Icon", &badge.transform(), icon, color, 30.0f);
    GameObject& t = Fill("Title", &h.transform());
    // Room on both sides keeps the title centred and clear of the win's next arrow at the right.
    Rt(t).SetOffsetMin({170.0f, 10.0f});
    // The 70 units at the top keep the title 5 below the badge; what is left for it is 660 by 140.
    Rt(t).SetOffsetMax({-170.0f, -70.0f});
    // The caller's reference is filled here, before the lines below use it.
    title = &AddText(t, "", 60, TextAnchor::MiddleCenter, UiPalette::white);
    title.Get()->resizeTextForBestFit = true;
    title.Get()->resizeTextMinSize = 36;
    title.Get()->resizeTextMaxSize = 60;
    // One line, made smaller when the planet's name is long.
    title.Get()->horizontalOverflow = HorizontalWrapMode::Overflow;
    return h;
}
}  // namespace

WinPanel& WinPanel::Build(Transform* canvas)
{
    using namespace Widgets;
    GameObject& root = Fill("WinPanel", canvas);
    AddImage(root, Sprite::Box(), UiPalette::dim, true);
    WinPanel& panel = root.AddComponent<WinPanel>();
    // Low enough that the star burst over its top stays under the top bar when the screen is
    // no taller than the canvas's 1920 units (landscape windows, 9:16 phones).
    GameObject& card = Box("Content", &root.transform(), {0.5f, 0.5f}, {0.0f, -144.0f}, {960.0f, 1560.0f});
    Card(card, UiPalette::card, 64.0f);
    card.AddComponent<CanvasGroup>();
    PanelAnimator& anim = root.AddComponent<PanelAnimator>();
    // The animator sits on the root and is given the card as its body.
    anim.body = &card;
    panel.animator = &anim;
    panel.content = &card;

    panel.topBar = &Header(&card.transform(), "TopBarPause", UiPalette::blue, IconKind::Pause, panel.levelName);
    panel.topBarWin = &Header(&card.transform(), "TopBarWin", UiPalette::gold, IconKind::Star, panel.levelNameWin);
    panel.topBarFail = &Header(&card.transform(), "TopBarFail", UiPalette::coral, IconKind::Cross, panel.levelNameFail);

    for (int i = 0; i < 3; ++i) {
        // Slot centres lie 320, 470 and 620 below the card's top, 20 apart edge to edge. The
        // vector's order is the slot index ShowWinPanel looks up.
        GameObject& slot = Box("ChallengeSlot" + std::to_string(i), &card.transform(), {0.5f, 1.0f},
                               {0.0f, -320.0f - 150.0f * static_cast<float>(i)}, {860.0f, 130.0f});
        panel.challengeGroup.push_back(&ChallengeObject::Build(&slot.transform(), i + 1));
    }
    // The last slot ends at 685 and this plate starts at 689, so a taller plate or a fourth slot
    // would overlap.
    GameObject& optimal = Box("OptimalMark", &card.transform(), {0.5f, 1.0f}, {0.0f, -714.0f}, {620.0f, 50.0f});
    AddImage(optimal, Sprite::Rounded(25.0f), UiPalette::gold);
    panel.optimalMark = &Label("Text", &optimal.transform(), "", 32, TextAnchor::MiddleCenter, UiPalette::ink);
    optimal.SetActive(false);
    GameObject& lastNote = Box("LastPlanetNote", &card.transform(), {0.5f, 1.0f}, {0.0f, -1035.0f}, {860.0f, 60.0f});
    AddImage(lastNote, Sprite::Rounded(25.0f), UiPalette::gold);
    panel.lastPlanetNote = &Label("Text", &lastNote.transform(), "", 32, TextAnchor::MiddleCenter, UiPalette::ink);
    lastNote.SetActive(false);
    panel.bestResult = LevelSlots::BuildBestResult(&card.transform(), {0.5f, 1.0f}, {0.0f, -780.0f});
    GameObject& lb = Box("Leaderboard", &card.transform(), {0.5f, 1.0f}, {0.0f, -925.0f}, {860.0f, 120.0f});
    // Left empty here; each form hands it to UpdateLeaderboard.
    panel.leaderboard = &lb;
    panel.expBar = &ExperienceBar::Build(&card.transform(), {0.5f, 0.0f}, {0.0f, 470.0f}, 800.0f);

    GameObject& section = Box("ObjectiveSection", &card.transform(), {0.5f, 0.0f}, {0.0f, 320.0f}, {860.0f, 160.0f});
    section.AddComponent<CanvasGroup>();
    GameObject& objective = Fill("Objective", &section.transform());
    panel.objectiveDisplay = &ObjectiveUi::Build(&objective.transform());
    PanelAnimator& sectionAnim = section.AddComponent<PanelAnimator>();
    sectionAnim.slide = 40.0f;
    panel.expSectionAnimator = &sectionAnim;
    section.SetActive(false);

    // The bottom row's shared height. Home spans -420 to -240, restart -210 to -30 and the wide
    // button 10 to 410, measured from the card's centre.
    const float y = 120.0f;
    // The lambda refers to the component itself, not to a local of Build, so it stays valid for as
    // long as the panel exists.
    MakeButton("PanelHomeButton", &card.transform(), {0.5f, 0.0f}, {-330.0f, y}, {180.0f, 160.0f}, "", IconKind::Home,
               UiPalette::blue, [&panel] { panel.HomeClicked(); });
    MakeButton("PanelRestartButton", &card.transform(), {0.5f, 0.0f}, {-120.0f, y}, {180.0f, 160.0f}, "", IconKind::Restart,
               UiPalette::blue, [&panel] { panel.RestartClicked(); });
    panel.nextButton = &MakeButton("NextButton", &card.transform(), {0.5f, 0.0f}, {210.0f, y}, {400.0f, 160.0f}, "Next",
                                   IconKind::Next, UiPalette::go, [&panel] { panel.NextClicked(); })
                            .gameObject();
    // Same place and size as the next button: a win shows that one, a pause this one, and a
    // failure neither.
    panel.backButton = &MakeButton("ResumeButton", &card.transform(), {0.5f, 0.0f}, {210.0f, y}, {400.0f, 160.0f}, "Resume",
                                   IconKind::Play, UiPalette::go, [&panel] { panel.BackClicked(); })
                            .gameObject();
    // The pause form's sound switches, where the win presents its objectives.
    GameObject& switches = Box("SoundSwitches", &card.transform(), {0.5f, 0.0f}, {0.0f, 320.0f}, {860.0f, 130.0f});
    const std::tuple<const char*, const char*, IconKind, Ref<Text>*> rows[] = {
        {"MusicSwitch", "music", IconKind::Music, &panel.musicSwitchText},
        {"SoundSwitch", "sfx", IconKind::Sound, &panel.sfxSwitchText}};
    // Two buttons 400 wide centred at -215 and 215, which leaves 30 between them.
    float x = -215.0f;
    for (const auto& [name, key, icon, text] : rows) {
        // A plain local for the lambda to capture, so each button keeps its own key after the
        // loop.
        const std::string id = key;
        // Both rows start with the same label, because ShowSwitches writes the real ones whenever
        // it turns the switches on.
        Button& b = MakeButton(name, &switches.transform(), {0.5f, 0.5f}, {x, 0.0f}, {400.0f, 120.0f}, "Music on", icon,
                               UiPalette::blue, [&panel, id] { panel.SwitchClicked(id); });
        *text = b.gameObject().GetComponentInChildren<Text>(true);
        x += 430.0f;
    }
    panel.soundSwitches = &switches;
    switches.SetActive(false);
    // The win's two extra ways on: a star burst behind the header and a tap on the level-up area.
    GameObject& burst = Box("WinBurst", &card.transform(), {0.5f, 1.0f}, {0.0f, 0.0f}, {280.0f, 280.0f});
    AddImage(burst, Sprite::Icon(IconKind::Star), Color(1.0f, 0.85f, 0.3f, 0.6f));
    // The first sibling is drawn before the others, which puts the burst behind the header built
    // earlier.
    burst.transform().SetAsFirstSibling();
    panel.extraNextButton = &burst;
    // Its left edge is 355 from the card's centre and the title ends at 330, so a long title stays
    // clear of it.
    panel.extraNextButton2 = &MakeButton("ExtraNextButton", &card.transform(), {1.0f, 1.0f}, {-75.0f, -150.0f}, {100.0f, 100.0f},
                                         "", IconKind::ArrowRight, UiPalette::go, [&panel] { panel.NextClicked(); })
                                  .gameObject();
    root.SetActive(false);
    return panel;
}
