// The level's hint; see the header.
#include "play/LevelHint.h"

#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "play/CharacterMovement.h"
#include "play/CubeMotion.h"
#include "play/Player.h"
#include "play/PlayerInput.h"
#include "play/TilePlaces.h"
#include "play/TutorialHand.h"
#include "play/TutorialHintText.h"

#include <cmath>

namespace {
// Answers false when there is no player, or when the player has no CharacterMovement, so callers
// need no null checks. Update asks it for two opposite reasons: a walk counts as done only once it
// has ended, and a hint on show is taken down as soon as one begins.
bool Walking()
{
    const Player* p = Player::basePlayer.Get();
    const CharacterMovement* m = p != nullptr ? p->GetComponent<CharacterMovement>() : nullptr;
    return m != nullptr && m->IsPlayerInMove();
}

// Compares the tile's normal with the direction to the camera. A dot product of 0.25 is an angle
// of about 75 degrees, so a tile seen more edge-on than that counts as out of view. Without a
// camera the answer is true, which keeps the advice to turn the planet out of the words.
bool FacesCamera(const GameObject& face)
{
    const Camera* cam = Camera::Main();
    if (cam == nullptr)
        return true;
    const Vector3 toCamera = Vec3::Normalized(cam->transform().position() - face.transform().position());
    return glm::dot(face.transform().up(), toCamera) > 0.25f;
}
}  // namespace

void LevelHint::Awake() { instance = this; }

void LevelHint::OnDestroy()
{
    // Another LevelHint may have taken the shared pointer in its own Awake; clearing it regardless
    // would lose that one.
    if (instance == this)
        instance.Reset();
}

void LevelHint::OnEnable()
{
    // The callback captures this, so the subscription is held only while the component is enabled
    // and dropped in OnDisable.
    onTurn = CubeMotion::OnTurn.Subscribe([this] { TurnStarted(); });
}

void LevelHint::OnDisable() { onTurn.Reset(); }

std::optional<LevelHint::Slice> LevelHint::SliceOf(const GameObject& from, const GameObject& to) const
{
    // The layer and the way a swipe from `from` onto `to` turns, read as the cube reads it.
    const CubeMotion* cube = CubeMotion::instance.Get();
    const Transform* cubelet = from.transform().parent();
    if (cube == nullptr || cubelet == nullptr)
        return std::nullopt;
    const Transform& root = cube->transform();
    // Swipe and position are both taken into the cube's own frame, so the slice comes out the same
    // however the player has turned the whole planet.
    const Vector3 swipe = root.InverseTransformDirection(to.transform().position() - from.transform().position());
    const Vector3 relative = root.InverseTransformPoint(from.transform().position());
    const CubeMotion::SliceChoice choice = CubeMotion::ChooseSlice(relative, swipe);
    const Vector3 c = root.InverseTransformPoint(cubelet->position());
    // Rounding takes out the small float error left in a cubelet's position: 0.9998 and 1.0 give
    // the same layer, which the exact comparison of slices depends on.
    return Slice{choice.axis, static_cast<int>(std::lround(c[choice.axis])), choice.direction};
}

std::optional<LevelHint::Slice> LevelHint::SolutionSlice(size_t action) const
{
    const CubeMotion* cube = CubeMotion::instance.Get();
    // The range test has to come before the element access, because next equals the solution's
    // size once every action is done.
    if (cube == nullptr || action >= solution.size() || solution[action].kind != SolutionActionKind::Twist)
        return std::nullopt;
    const GameObject* a = TilePlaces::FaceAt(solution[action].tile, cube->transform(), cubeSize);
    const GameObject* b = TilePlaces::FaceAt(solution[action].to, cube->transform(), cubeSize);
    if (a == nullptr || b == nullptr)
        return std::nullopt;
    return SliceOf(*a, *b);
}

void LevelHint::TurnStarted()
{
    const CubeMotion* cube = CubeMotion::instance.Get();
    if (cube == nullptr)
        return;
    const int count = cube->GetBackwardsCount();
    // The size of the undo stack tells the kind of turn: grown means a twist, shrunk means an
    // undo. An unchanged size moves no progress but still hides the hint.
    if (count > undoCount) {
        // The player's twist (its record is pushed before the turn starts).
        for (int i = undoCount; i < count; ++i) {
            const GameObject* from = cube->preMoveOb[static_cast<size_t>(i)].Get();
            const GameObject* to = cube->preEndOb[static_cast<size_t>(i)].Get();
            const std::optional<Slice> turned = from != nullptr && to != nullptr ? SliceOf(*from, *to) : std::nullopt;
            // Empty when the current action is not a twist, so a twist made while a walk is still
            // due counts as leaving the solution. Once offPath is above zero nothing can match,
            // and each further twist adds another undo.
            const std::optional<Slice> wanted = offPath == 0 ? SolutionSlice(next) : std::nullopt;
            if (turned && wanted && *turned == *wanted) {
                matched.push_back(next);
                ++next;
            } else {
                ++offPath;
            }
        }
    } else if (count < undoCount) {
        // An undo: back along the player's own way first, then back along the solution.
        for (int i = count; i < undoCount; ++i) {
            // With two stray twists and three undos, offPath goes 2, 1, 0 and the third undo takes
            // back a matched twist.
            if (offPath > 0) {
                --offPath;
            } else if (!matched.empty()) {
                // Back to the undone twist: the astronaut most likely stands where it stood
                // for it, the walks before it done.
                next = matched.back();
                matched.pop_back();
            }
        }
    }
    // Stored only after the loops, which run from the old count.
    undoCount = count;
    Hide();  // the player acted: the hint has done its work
}

LevelHint::Next LevelHint::NextAction() const
{
    Next n;
    // Leaving the solution outranks its next action, whose tile places only fit the arrangement
    // the solution expects.
    if (offPath > 0) {
        n.advice = Advice::Undo;
        n.undos = offPath;
        return n;
    }
    if (next >= solution.size())
        return n;
    const SolutionAction& a = solution[next];
    n.advice = a.kind == SolutionActionKind::Twist ? Advice::Twist : Advice::Walk;
    n.tile = a.tile;
    n.to = a.to;
    return n;
}

std::string LevelHint::WordsFor(const Next& next, bool tileInView)
{
    const std::string turn = tileInView ? "" : " (turn the planet to find it)";
    switch (next.advice) {
    case Advice::Twist: return "Hint: swipe the way the hand shows" + turn;
    case Advice::Walk: return "Hint: tap the tile the hand shows" + turn;
    case Advice::Undo:
        return "Hint: undo " + std::to_string(next.undos) + (next.undos == 1 ? " twist" : " twists") + " to get back on the way";
    case Advice::None: break;
    }
    return "Hint: walk into the ship";
}

void LevelHint::Show()
{
    // During the tutorial the step on show is the hint.
    if (PlayerInput* input = PlayerInput::instance.Get(); input != nullptr && !input->playerInputTutorial.empty()) {
        // Returns before Hide, so this branch leaves shown, words and the countdown as they were.
        input->RemindTutorial();
        return;
    }
    Hide();
    const Next n = NextAction();
    const CubeMotion* cube = CubeMotion::instance.Get();
    GameObject* from = nullptr;
    GameObject* to = nullptr;
    if (cube != nullptr && (n.advice == Advice::Twist || n.advice == Advice::Walk)) {
        // Stays null for undo and for no advice, which leads to the words-only branch below.
        from = TilePlaces::FaceAt(n.tile, cube->transform(), cubeSize);
        if (n.advice == Advice::Twist)
            to = TilePlaces::FaceAt(n.to, cube->transform(), cubeSize);
    }
    words = WordsFor(n, from == nullptr || FacesCamera(*from));
    TutorialHint hint;
    hint.kind = n.advice == Advice::Twist ? TutorialHintKind::Swipe : TutorialHintKind::Tap;
    hint.text = words;
    if (from != nullptr) {
        GameObject& shownHint = TutorialHand::BuildHint(hint, from, to);
        shownHint.name = "LevelHint";
        shownHint.SetActive(true);
        shown = &shownHint;
    } else {
        // Words alone: the undo button shows where.
        GameObject& wordsOnly = GameObject::Create("LevelHint");
        // Kept inactive until the text is set, so the component becomes active with its words in
        // place.
        wordsOnly.SetActive(false);
        wordsOnly.AddComponent<TutorialHintText>().text = words;
        wordsOnly.SetActive(true);
        shown = &wordsOnly;
    }
    shownLeft = showSeconds;
}

void LevelHint::Hide()
{
    if (GameObject* s = shown.Get()) {
        if (TutorialHintText* text = s->GetComponent<TutorialHintText>())
            text->Done();
        Destroy(s);
    }
    shown.Reset();
    words.clear();
}

void LevelHint::Update()
{
    // Walks need no record: the astronaut standing on the next walk's tile has done it.
    const CubeMotion* cube = CubeMotion::instance.Get();
    while (offPath == 0 && next < solution.size() && cube != nullptr) {
        const SolutionAction& a = solution[next];
        // The hint does not track how the planet is turned, so these entries are stepped over;
        // that leaves a twist or a walk for NextAction.
        if (a.kind == SolutionActionKind::TurnTo) {
            ++next;
            continue;
        }
        // A twist stops the loop, since TurnStarted alone moves past twists. Several finished
        // walks can be passed in one frame.
        if (a.kind != SolutionActionKind::Walk || Walking())
            break;
        const Player* p = Player::basePlayer.Get();
        const Transform* walk = p != nullptr ? p->transform().parent() : nullptr;
        // The player hangs under the tile's walk part, and that under the face; a gap in this
        // chain leaves face null and the walk not done.
        const Transform* face = walk != nullptr ? walk->parent() : nullptr;
        if (face == nullptr || TilePlaces::FaceAt(a.tile, cube->transform(), cubeSize) != &face->gameObject())
            break;
        ++next;
    }
    if (shown.Get() != nullptr) {
        // Unscaled time, so the hint also runs out while the game's time scale is zero.
        shownLeft -= Time::unscaledDeltaTime;
        if (shownLeft <= 0.0f || Walking())
            Hide();
    }
}
