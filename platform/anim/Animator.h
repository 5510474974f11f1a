// Animator: plays an AnimatorController on its object. Parameters are set by name; each update
// the current state's transitions (any-state ones first) are tested on them, a transition that
// fires consumes the triggers it tested, cross-fades to its state and calls the states' hooks;
// the clips' poses are written to the bones and their events call operations by name on the
// behaviours of the animator's object (a warning names an event nobody handles).
//
// Updated in Update with the scaled frame time × speed (UnscaledTime: the real frame time, for
// panels that animate while the game is paused). One layer (0); other layer indices log an error.
// A parameter the controller lacks is reported once per name as a warning and otherwise ignored.
#pragma once
#include "platform/anim/AnimatorController.h"
#include "platform/core/Behaviour.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct AnimatorStateInfo {
    std::string name;
    int nameHash = 0;
    // Passes of the state so far: 0.5 halfway through the first, 1.25 a quarter into the second
    // loop. A state that does not loop keeps counting past 1 while it stays.
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of one pass
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view stateName) const { return name == stateName; }
};

struct AnimatorTransitionInfo {
    std::string name;  // the transition's own name, or "<from> -> <to>"; empty when none runs
    int nameHash = 0;
    float normalizedTime = 0.0f;  // 0..1 through the cross-fade
    float duration = 0.0f;
    // Matches the transition's own name or "<from> -> <to>".
    bool IsName(std::string_view transitionName) const;
    bool IsUserName(std::string_view transitionName) const { return userName == transitionName; }
    std::string userName;
    std::string fromTo;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
public:
    float speed = 1.0f;  // 0 freezes the animation where it is
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Starts the controller from its default state, parameters at their defaults (the state is
    // entered at the next update). Null stops animating.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller; }

    void SetTrigger(const std::string& parameterName);
    void ResetTrigger(const std::string& parameterName);
    void SetBool(const std::string& parameterName, bool value);
    void SetInteger(const std::string& parameterName, int value);
    void SetFloat(const std::string& parameterName, float value);
    bool GetBool(const std::string& parameterName) const;
    int GetInteger(const std::string& parameterName) const;
    float GetFloat(const std::string& parameterName) const;
    // Whether the trigger is set and not yet consumed.
    bool IsTriggerSet(const std::string& parameterName) const;
    bool HasParameter(const std::string& parameterName) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The state being faded to; empty name when no transition runs.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // Jumps to a state at once (no transition), at `normalizedTime` of its first pass.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0.0f);

    // Advances by `seconds` of animation time (speed not applied): transitions, hooks, events,
    // pose. Update calls it; tests call it directly.
    void Advance(float seconds);

    static int StringToHash(std::string_view text);

    void Update() override;

private:
    struct Value {
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        const AnimatorState* state = nullptr;
        float time = 0.0f;  // seconds into the state, state speed applied
        bool fresh = true;  // entered and not yet advanced: events at time 0 still due
    };

    Value* FindValue(const std::string& parameterName, AnimatorControllerParameterType type, const char* caller);
    const Value* FindValue(const std::string& parameterName) const;
    void ReportOnce(const std::string& key, const std::string& line) const;
    bool CheckLayer(int layer, const char* caller) const;
    const AnimatorStateTransition* FindTransition(float previousNormalized) const;
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    bool ExitTimeReached(const AnimatorStateTransition& t, float previousNormalized) const;
    void StartTransition(const AnimatorStateTransition& t);
    void FinishTransition();
    // Each returns false when a hook or event changed the controller or jumped to another state,
    // which ends the update at once.
    bool Enter(const Playing& p);
    bool Exit(const Playing& p);
    bool FireEvents(Playing& p, float fromNormalized, float toNormalized);
    float StateSpeed(const AnimatorState& s) const;
    float Normalized(const Playing& p) const;
    AnimatorStateInfo InfoOf(const Playing& p) const;
    void ApplyPose();

    std::shared_ptr<const AnimatorController> controller;
    std::unordered_map<std::string, Value> values;
    mutable std::unordered_set<std::string> reported;
    Playing current;
    Playing next;  // state != nullptr while a transition runs
    const AnimatorStateTransition* transition = nullptr;
    std::string transitionFrom;
    float transitionTime = 0.0f;
    bool begun = false;
    // Bumped by SetController and Play: a hook that calls them ends the update it runs in.
    unsigned changeCount = 0;
};
