// LevelHint: the hint button's answer. Every level stores a shortest solution; while the
// player's twists so far follow it, a hint shows the next action on the planet — a hand swiping
// the next twist or tapping the next tile to walk to — and says it in the callout. Once the
// player's twists have left it, the hint offers the undos that lead back to it instead. Twists
// are compared by the layer they turn and its direction, so any swipe that turns the same layer
// the same way follows the solution. A hint changes nothing of the grading: the twists (undos
// included) and the time count as always. On the object tagged "GameController".
#pragma once
#include "levels/LevelFile.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

#include <optional>
#include <string>
#include <vector>

class LevelHint : public Behaviour {
public:
    static inline Ref<LevelHint> instance;

    // The level's stored solution and the cube's size, given by the level builder.
    std::vector<SolutionAction> solution;
    int cubeSize = 3;
    float showSeconds = 6.0f;  // how long a hint stays unless the player acts first

    // What a hint would say now.
    enum class Advice { None, Twist, Walk, Undo };
    struct Next {
        Advice advice = Advice::None;
        TileRef tile, to;  // twist: from tile to `to`; walk: the tile
        int undos = 0;     // undo: how many lead back to the solution
    };
    Next NextAction() const;
    // The player's twists still follow the solution.
    bool OnPath() const { return offPath == 0; }
    int UndosToPath() const { return offPath; }

    // Shows the next action (or the undos that lead back) on the planet and in the callout.
    void Show();
    // The hint on show now (the hand), or null.
    GameObject* Shown() const { return shown.Get(); }
    // The words of the hint on show, or "".
    const std::string& Words() const { return words; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // The text a hint shows for `next`.
    static std::string WordsFor(const Next& next, bool tileInView);

private:
    struct Slice {
        int axis = 0, layer = 0, direction = 0;
        bool operator==(const Slice& o) const { return axis == o.axis && layer == o.layer && direction == o.direction; }
    };
    std::optional<Slice> SliceOf(const GameObject& from, const GameObject& to) const;
    std::optional<Slice> SolutionSlice(size_t action) const;
    void TurnStarted();
    void Hide();

    std::vector<size_t> matched;  // the solution's twists the player's twists matched, in order
    int offPath = 0;              // the player's twists since leaving the solution, net of undos
    size_t next = 0;              // the solution action the player is at
    int undoCount = 0;            // the cube's undo stack the last time a turn started
    Ref<GameObject> shown;
    std::string words;
    float shownLeft = 0.0f;
    Subscription onTurn;
};
