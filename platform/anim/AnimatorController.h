// AnimatorController: the authored part of an animation setup, built in code: parameters, states
// (each with a clip, a speed and hooks) and the transitions between them, with their conditions.
// Animators share a controller through a shared_ptr; it must not change once animators use it.
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddBool("Walk");
//   c->AddTrigger("Fall");
//   c->AddState("Idle", idleClip);
//   c->AddState("Walk", walkClip);
//   c->AddState("Fall", fallClip);
//   c->FindState("Idle")->AddTransition("Walk").If("Walk");
//   c->FindState("Walk")->AddTransition("Idle").IfNot("Walk");
//   c->AddAnyStateTransition("Fall").If("Fall");
//   c->FindState("Fall")->AddTransition("Idle").ExitTime(1.0f);
#pragma once
#include "platform/anim/AnimationClip.h"
#include "platform/anim/StateMachineBehaviour.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If,        // bool true, or trigger set (the transition consumes the trigger)
    IfNot,     // bool false
    Greater,   // int or float above threshold
    Less,      // int or float below threshold
    Equals,    // int equal to threshold
    NotEqual,  // int not equal to threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

class AnimatorStateTransition {
public:
    // The name the game asks for (GetAnimatorTransitionInfo(0).IsName("RocketSit")). When empty
    // the transition answers to "<from> -> <to>" only.
    std::string name;
    std::string destinationState;
    // All must hold. A transition without conditions needs an exit time.
    std::vector<AnimatorCondition> conditions;
    // Waits until the source state's normalised time reaches exitTime (each loop of a looping
    // state), then also needs the conditions.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Cross-fade length in seconds (0: the switch happens at once).
    float duration = 0.1f;
    // Any-state transitions only: whether it may restart the state already playing.
    bool canTransitionToSelf = false;

    // Chaining helpers for building.
    AnimatorStateTransition& If(const std::string& parameter);
    AnimatorStateTransition& IfNot(const std::string& parameter);
    AnimatorStateTransition& Greater(const std::string& parameter, float threshold);
    AnimatorStateTransition& Less(const std::string& parameter, float threshold);
    AnimatorStateTransition& Equals(const std::string& parameter, int value);
    AnimatorStateTransition& NotEqual(const std::string& parameter, int value);
    AnimatorStateTransition& ExitTime(float normalizedTime);
    AnimatorStateTransition& Duration(float seconds);
    AnimatorStateTransition& Named(const std::string& transitionName);
};

class AnimatorState {
public:
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: an empty state of 1 s
    float speed = 1.0f;
    // A float parameter multiplying `speed`; empty for none.
    std::string speedParameter;
    std::vector<AnimatorStateTransition> transitions;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;

    // A transition from this state to `destination`, evaluated in the order added.
    AnimatorStateTransition& AddTransition(const std::string& destination);
    template <typename T, typename... Args>
    T& AddStateMachineBehaviour(Args&&... args)
    {
        auto behaviour = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *behaviour;
        behaviours.push_back(std::move(behaviour));
        return ref;
    }
    // Seconds one pass of the state takes at speed 1.
    float Length() const { return clip != nullptr && clip->length > 0.0f ? clip->length : 1.0f; }
    bool Loops() const { return clip != nullptr && clip->loop; }
};

class AnimatorController {
public:
    std::string name;

    // Parameters; adding a name twice replaces the first.
    void AddParameter(const AnimatorControllerParameter& parameter);
    void AddTrigger(const std::string& parameterName);
    void AddBool(const std::string& parameterName, bool defaultValue = false);
    void AddInt(const std::string& parameterName, int defaultValue = 0);
    void AddFloat(const std::string& parameterName, float defaultValue = 0.0f);
    const std::vector<AnimatorControllerParameter>& Parameters() const { return parameters; }
    const AnimatorControllerParameter* FindParameter(const std::string& parameterName) const;

    // The first state added is the default unless defaultState names another.
    AnimatorState& AddState(const std::string& stateName, std::shared_ptr<const AnimationClip> clip = nullptr);
    AnimatorState& AddState(const std::string& stateName, AnimationClip clip);
    AnimatorState* FindState(const std::string& stateName);
    const AnimatorState* FindState(const std::string& stateName) const;
    const std::deque<AnimatorState>& States() const { return states; }
    std::string defaultState;

    // Transitions from any state, tried before the current state's own.
    AnimatorStateTransition& AddAnyStateTransition(const std::string& destination);
    const std::vector<AnimatorStateTransition>& AnyStateTransitions() const { return anyState; }

    // Every fault in plain words (a transition to a missing state, a condition on a missing
    // parameter or of the wrong kind, a transition that can never fire); empty when sound.
    std::vector<std::string> Validate() const;

private:
    std::vector<AnimatorControllerParameter> parameters;
    std::deque<AnimatorState> states;  // deque: references from AddState stay valid
    std::vector<AnimatorStateTransition> anyState;
};
