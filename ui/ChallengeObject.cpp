// A challenge line: sentence, medal, celebration.
#include "ui/ChallengeObject.h"

#include "progression/ExperienceManager.h"
#include "ui/PanelAnimator.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

#include <algorithm>

namespace {
// Fills one challenge line with its sentence, medal and reward. SetChallenge either shows the
// final state at once or hides the medal and schedules Celebrate, which pops the medal and reveals
// the reward. The reward is multiplied by the experience manager's rate, or by 1 when there is no
// manager. Build wires the parts together, including the pop's callback that plays the sound.
int Rate()
{
    const ExperienceManager* em = ExperienceManager::Instance.Get();
    return em != nullptr ? em->ExpMultiplyRate() : 1;
}
}  // namespace

// Star challenges use the id as the index, the other kinds one less, and the result is held to 0
// or 1. Id 1 gives picture 1 for stars but 0 for a time limit; id 0 with a time limit gives -1,
// held to 0.
int ChallengeObject::PictureIndex(int challengeId, ChallengeType type)
{
    const int index = type == ChallengeType::Stars ? challengeId : challengeId - 1;
    return std::clamp(index, 0, 1);
}

std::string ChallengeObject::Sentence(const Challenge& c)
{
    const int v = c.value;
    switch (c.requirementType) {
    case ChallengeType::MaxTime:
        // A limit of 75 reads as 1:15 min, one of 45 as 45s.
        if (v >= 60)
            return "Get to ship in " + std::to_string(v / 60) + ":" + Widgets::TwoDigits(v % 60) + " min";
        return "Get to the ship in " + Widgets::TwoDigits(v % 60) + "s";
    case ChallengeType::Stars: return "Collect all stars";
    case ChallengeType::MaxTwists: return "Complete planet in " + std::to_string(v) + " twists";
    case ChallengeType::MinTwists: return "Complete planet " + std::to_string(v) + " or more twists";
    case ChallengeType::EqualTwists: return "Complete planet in exactly " + std::to_string(v) + " twists";
    case ChallengeType::CrackedIceTiles: return "Crack ice tiles";
    case ChallengeType::UsePortals: return "Use " + std::to_string(v) + " portals";
    }
    // A kind this build does not know: its number, as the authored data has it.
    return std::to_string(static_cast<int>(c.requirementType));
}

void ChallengeObject::SetChallenge(const Challenge& challenge, bool completed, bool celebrateComplete, float celebrateDelay)
{
    if (Image* icon = challengeIcon.Get()) {
        const ChallengeIconData* entry = challengToIcon != nullptr ? challengToIcon->For(challenge.requirementType) : nullptr;
        if (entry != nullptr && !entry->medalIcons.empty()) {
            // Keeps the index inside a list with fewer pictures than expected: with a single one,
            // index 1 becomes 0. The empty check above is what keeps size() - 1 from wrapping
            // around.
            const size_t i =
                std::min(static_cast<size_t>(PictureIndex(challengeId, challenge.requirementType)), entry->medalIcons.size() - 1);
            icon->sprite = Sprite::Icon(entry->medalIcons[i].icon);
            icon->color = entry->medalIcons[i].color;
        }
    }
    // A line can be filled again while a celebration is still pending; without this the old one
    // would fire on the new content.
    CancelInvoke();
    if (celebrateComplete) {
        // The text is set now but seen only when Celebrate shows the reward: 50 points at a rate
        // of 2 read +100.
        if (Text* t = rewardText.Get())
            t->text = "+" + std::to_string(challenge.expReward * Rate());
        // The medal stays hidden until the pop shows it.
        if (Image* icon = challengeIcon.Get())
            icon->gameObject().SetActive(false);
        Invoke(celebrateDelay, [this] { Celebrate(); });
    } else {
        if (GameObject* r = rewardIcon.Get())
            r->SetActive(false);
        if (Image* icon = challengeIcon.Get()) {
            if (completed) {
                // Stops a pop that may still be running and restores full size, since an
                // interrupted one could leave the medal partly scaled.
                if (PanelAnimator* a = animator.Get())
                    a->SetEnabled(false);
                icon->transform().localScale = Vector3(1.0f);
            }
            icon->gameObject().SetActive(completed);
        }
    }
    if (Text* t = challengeText.Get())
        t->text = Sentence(challenge);
}

void ChallengeObject::Celebrate()
{
    // The medal was hidden by SetChallenge, so it has to be active again before the pop scales it.
    if (Image* icon = challengeIcon.Get())
        icon->gameObject().SetActive(true);
    // With an animator the sound comes from its onCelebrate callback; only a line without one
    // plays it directly, so it isn't heard twice.
    if (PanelAnimator* a = animator.Get()) {
        a->SetEnabled(true);
        a->SetTrigger("Celebrate");
    } else {
        PlaySound();
    }
    if (GameObject* r = rewardIcon.Get())
        r->SetActive(true);
}

void ChallengeObject::PlaySound() { UiSounds::Play("MedalSound", challengeId); }

ChallengeObject& ChallengeObject::Build(Transform* parent, int challengeId)
{
    using namespace Widgets;
    GameObject& line = Fill("ChallengeObject", parent);
    AddImage(line, Sprite::Rounded(34.0f), UiPalette::cardShade);
    ChallengeObject& c = line.AddComponent<ChallengeObject>();
    c.challengeId = challengeId;

    // The socket is a separate object around the medal, so an empty place remains visible while
    // the medal is hidden.
    GameObject& socket = Box("MedalSocket", &line.transform(), {0.0f, 0.5f}, {70.0f, 0.0f}, {104.0f, 104.0f});
    AddImage(socket, Sprite::Circle(), Color(0.0f, 0.0f, 0.0f, 0.12f));
    GameObject& medal = Fill("Medal", &socket.transform(), 6.0f);
    c.challengeIcon = &AddImage(medal, Sprite::Icon(IconKind::Medal), UiPalette::gold);
    PanelAnimator& pop = line.AddComponent<PanelAnimator>();
    pop.body = &medal;
    pop.duration = 0.45f;
    // Captures the component by reference; both sit on the same line object.
    pop.onCelebrate = [&c] { c.PlaySound(); };
    c.animator = &pop;

    GameObject& sentence = Fill("Sentence", &line.transform());
    Rt(sentence).SetOffsetMin({140.0f, 0.0f});
    Rt(sentence).SetOffsetMax({-150.0f, 0.0f});
    c.challengeText = &AddText(sentence, "", 40, TextAnchor::MiddleLeft, UiPalette::ink);
    // Longer sentences shrink from 40 down to 26 to fit between the medal and the reward.
    c.challengeText.Get()->resizeTextForBestFit = true;
    c.challengeText.Get()->resizeTextMinSize = 26;
    c.challengeText.Get()->resizeTextMaxSize = 40;

    GameObject& reward = Box("Reward", &line.transform(), {1.0f, 0.5f}, {-80.0f, 0.0f}, {130.0f, 70.0f});
    AddImage(reward, Sprite::Rounded(35.0f), UiPalette::go);
    c.rewardText = &Label("RewardText", &reward.transform(), "+0", 36, TextAnchor::MiddleCenter, UiPalette::white);
    c.rewardIcon = &reward;
    // Hidden until Celebrate switches it on.
    reward.SetActive(false);
    return c;
}
