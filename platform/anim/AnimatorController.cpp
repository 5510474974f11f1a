// AnimatorController: building helpers and the check of a finished controller.
#include "platform/anim/AnimatorController.h"

namespace {
// Builds a controller's parameters, states and transitions, then checks them against each other.
// Transitions and conditions store plain names rather than pointers, so a transition may name a
// state or parameter that is added later. Validate resolves those names through FindState and
// FindParameter, so it belongs after the last building call. The building helpers return
// references so that calls can be chained onto the new state or transition.
const char* TypeName(AnimatorControllerParameterType t)
{
    switch (t) {
    case AnimatorControllerParameterType::Float: return "float";
    case AnimatorControllerParameterType::Int: return "int";
    case AnimatorControllerParameterType::Bool: return "bool";
    case AnimatorControllerParameterType::Trigger: return "trigger";
    }
    // The switch covers all four types, so only a value cast from outside the enum gets here.
    return "?";
}
}  // namespace

AnimatorStateTransition& AnimatorStateTransition::If(const std::string& parameter)
{
    conditions.push_back({AnimatorConditionMode::If, parameter, 0.0f});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::IfNot(const std::string& parameter)
{
    conditions.push_back({AnimatorConditionMode::IfNot, parameter, 0.0f});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::Greater(const std::string& parameter, float threshold)
{
    conditions.push_back({AnimatorConditionMode::Greater, parameter, threshold});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::Less(const std::string& parameter, float threshold)
{
    conditions.push_back({AnimatorConditionMode::Less, parameter, threshold});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::Equals(const std::string& parameter, int value)
{
    // The threshold field is a float shared by all comparisons; it holds integers exactly up to
    // 16,777,216 in magnitude.
    conditions.push_back({AnimatorConditionMode::Equals, parameter, static_cast<float>(value)});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::NotEqual(const std::string& parameter, int value)
{
    conditions.push_back({AnimatorConditionMode::NotEqual, parameter, static_cast<float>(value)});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::ExitTime(float normalizedTime)
{
    // The flag is needed because exitTime is 1.0 by default, so its value alone cannot tell
    // whether a wait was asked for.
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::Duration(float seconds)
{
    duration = seconds;
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::Named(const std::string& transitionName)
{
    name = transitionName;
    return *this;
}

// The reference points into a vector: adding another transition to the same state may move the
// elements and leave it dangling. Chain the conditions on at once rather than keeping it.
AnimatorStateTransition& AnimatorState::AddTransition(const std::string& destination)
{
    transitions.emplace_back();
    transitions.back().destinationState = destination;
    return transitions.back();
}

void AnimatorController::AddParameter(const AnimatorControllerParameter& parameter)
{
    // A repeated name overwrites the whole entry in place, type and defaults included:
    // AddTrigger("Walk") followed by AddBool("Walk") leaves one bool at the trigger's position.
    for (auto& p : parameters) {
        if (p.name == parameter.name) {
            p = parameter;
            return;
        }
    }
    parameters.push_back(parameter);
}

void AnimatorController::AddTrigger(const std::string& parameterName)
{
    AddParameter({parameterName, AnimatorControllerParameterType::Trigger});
}
void AnimatorController::AddBool(const std::string& parameterName, bool defaultValue)
{
    AnimatorControllerParameter p{parameterName, AnimatorControllerParameterType::Bool};
    p.defaultBool = defaultValue;
    AddParameter(p);
}
void AnimatorController::AddInt(const std::string& parameterName, int defaultValue)
{
    AnimatorControllerParameter p{parameterName, AnimatorControllerParameterType::Int};
    p.defaultInt = defaultValue;
    AddParameter(p);
}
void AnimatorController::AddFloat(const std::string& parameterName, float defaultValue)
{
    AnimatorControllerParameter p{parameterName, AnimatorControllerParameterType::Float};
    p.defaultFloat = defaultValue;
    AddParameter(p);
}

// Returns null for an unknown name. The pointer aims into a vector, so a later AddParameter with a
// new name may invalidate it.
const AnimatorControllerParameter* AnimatorController::FindParameter(const std::string& parameterName) const
{
    for (const auto& p : parameters)
        if (p.name == parameterName)
            return &p;
    return nullptr;
}

AnimatorState& AnimatorController::AddState(const std::string& stateName, std::shared_ptr<const AnimationClip> clip)
{
    // For a name already present only the clip changes; transitions, hooks and speed stay. Leaving
    // out the clip argument therefore clears the existing clip to null.
    if (AnimatorState* existing = FindState(stateName)) {
        existing->clip = std::move(clip);
        return *existing;
    }
    states.emplace_back();
    states.back().name = stateName;
    states.back().clip = std::move(clip);
    return states.back();
}

AnimatorState& AnimatorController::AddState(const std::string& stateName, AnimationClip clip)
{
    // Wraps the clip in a shared pointer, which selects the other overload, so the rule for
    // repeated names lives in one place.
    return AddState(stateName, std::make_shared<const AnimationClip>(std::move(clip)));
}

AnimatorState* AnimatorController::FindState(const std::string& stateName)
{
    for (auto& s : states)
        if (s.name == stateName)
            return &s;
    return nullptr;
}

const AnimatorState* AnimatorController::FindState(const std::string& stateName) const
{
    for (const auto& s : states)
        if (s.name == stateName)
            return &s;
    return nullptr;
}

// The same limit applies as for AddTransition: the reference is good only until the next any-state
// transition is added.
AnimatorStateTransition& AnimatorController::AddAnyStateTransition(const std::string& destination)
{
    anyState.emplace_back();
    anyState.back().destinationState = destination;
    return anyState.back();
}

std::vector<std::string> AnimatorController::Validate() const
{
    // Faults are collected rather than stopping at the first, so one call reports them all.
    std::vector<std::string> faults;
    const std::string who = "controller '" + name + "': ";
    if (states.empty())
        faults.push_back(who + "has no states");
    // An empty defaultState is legal and skipped, since it means the first state added.
    if (!defaultState.empty() && FindState(defaultState) == nullptr)
        faults.push_back(who + "default state '" + defaultState + "' does not exist");
    // Shared by any-state and ordinary transitions; `from` is only text for the message and is not
    // looked up.
    auto check = [&](const AnimatorStateTransition& t, const std::string& from) {
        const std::string where = who + "transition " + from + " -> " + t.destinationState + ": ";
        if (FindState(t.destinationState) == nullptr)
            faults.push_back(where + "the destination state does not exist");
        if (t.conditions.empty() && !t.hasExitTime)
            faults.push_back(where + "has neither conditions nor an exit time, so it never fires");
        for (const AnimatorCondition& c : t.conditions) {
            const AnimatorControllerParameter* p = FindParameter(c.parameter);
            if (p == nullptr) {
                faults.push_back(where + "parameter '" + c.parameter + "' does not exist");
                // The type check below dereferences p, so a missing parameter must end this
                // condition's turn here.
                continue;
            }
            using M = AnimatorConditionMode;
            using T = AnimatorControllerParameterType;
            bool fits = true;
            // Matches the comparison to the parameter's type. For example, If on a float parameter
            // "Speed" leaves fits false and reports "condition on float parameter 'Speed' cannot
            // use this comparison".
            switch (c.mode) {
            case M::If: fits = p->type == T::Bool || p->type == T::Trigger; break;
            // Bool only: a trigger can be tested for being set, but not for being unset.
            case M::IfNot: fits = p->type == T::Bool; break;
            case M::Greater:
            case M::Less: fits = p->type == T::Int || p->type == T::Float; break;
            case M::Equals:
            // Exact comparison is for ints; floats are limited to Greater and Less.
            case M::NotEqual: fits = p->type == T::Int; break;
            }
            if (!fits)
                faults.push_back(where + "condition on " + TypeName(p->type) + " parameter '" + c.parameter +
                                 "' cannot use this comparison");
        }
    };
    for (const auto& t : anyState)
        check(t, "Any State");
    for (const auto& s : states) {
        for (const auto& t : s.transitions)
            check(t, s.name);
        if (!s.speedParameter.empty()) {
            const AnimatorControllerParameter* p = FindParameter(s.speedParameter);
            // An int parameter is refused here too, although Greater and Less accept one.
            if (p == nullptr || p->type != AnimatorControllerParameterType::Float)
                faults.push_back(who + "state '" + s.name + "': speed parameter '" + s.speedParameter +
                                 "' is not a float parameter");
        }
    }
    return faults;
}
