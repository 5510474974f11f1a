// Animator: parameters, the state machine's update (times, events, transitions, hooks) and the
// pose written to the bones.
#include "platform/anim/Animator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {
using PType = AnimatorControllerParameterType;

// More passes than this in one update are not replayed event by event (a huge time step).
constexpr int kMaxEventPasses = 64;
}  // namespace

// Multiplication wraps modulo 2^32, which unsigned arithmetic defines. The final cast may give a
// negative number: empty text hashes to 2166136261, which becomes -2128831035.
int Animator::StringToHash(std::string_view text)
{
    // FNV-1a: stable across runs and builds.
    uint32_t h = 2166136261u;
    for (char c : text) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, so the
        // hash is the same on both kinds of platform.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

bool AnimatorTransitionInfo::IsName(std::string_view transitionName) const
{
    // The empty check matters because userName is empty for an unnamed transition and fromTo is
    // empty when none runs; an empty argument would match those.
    return !transitionName.empty() && (userName == transitionName || fromTo == transitionName);
}

void Animator::ReportOnce(const std::string& key, const std::string& line) const
{
    if (reported.insert(key).second)
        Log::Warning(line);
}

bool Animator::CheckLayer(int layer, const char* caller) const
{
    if (layer == 0)
        return true;
    Log::Error(std::string("Animator.") + caller + " on '" + name() + "': layer " + std::to_string(layer) +
               " does not exist; animators have one layer, 0");
    return false;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> newController)
{
    // Every replacement of the playing state from outside the update, here and in Play, raises
    // changeCount. Code that calls hooks or event receivers compares it before and after, and
    // stops when it differs, because its state is out of date.
    ++changeCount;
    controller = std::move(newController);
    values.clear();
    reported.clear();
    current = {};
    next = {};
    transition = nullptr;
    transitionTime = 0.0f;
    // The start state is only chosen here. Its enter hooks wait for the first Advance, and the
    // states dropped above get no exit hooks.
    begun = false;
    if (controller == nullptr)
        return;
    for (const std::string& fault : controller->Validate())
        Log::Error("Animator on '" + name() + "': " + fault);
    for (const auto& p : controller->Parameters()) {
        Value v;
        v.type = p.type;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // Only a Bool takes its default here; a trigger starts unset whatever defaultBool says.
        v.b = p.type == PType::Bool && p.defaultBool;
        values[p.name] = v;
    }
    // An unset or unknown default state falls back to the first state in the list. A controller
    // without states leaves current.state null, and Advance then does nothing.
    const AnimatorState* start = controller->defaultState.empty() ? nullptr : controller->FindState(controller->defaultState);
    if (start == nullptr && !controller->States().empty())
        start = &controller->States().front();
    current.state = start;
}

// --- Parameters ------------------------------------------------------------------------------

Animator::Value* Animator::FindValue(const std::string& parameterName, PType type, const char* caller)
{
    if (controller == nullptr) {
        ReportOnce("!controller",
                   "Animator on '" + name() + "' has no controller; " + caller + "(\"" + parameterName + "\") is ignored");
        return nullptr;
    }
    auto it = values.find(parameterName);
    if (it == values.end()) {
        ReportOnce("?" + parameterName, "Animator on '" + name() + "': parameter '" + parameterName +
                                            "' does not exist in controller '" + controller->name + "'");
        return nullptr;
    }
    // Int and float parameters accept each other's setters, as numbers do.
    const bool numeric =
        (type == PType::Int || type == PType::Float) && (it->second.type == PType::Int || it->second.type == PType::Float);
    if (it->second.type != type && !numeric) {
        ReportOnce("~" + parameterName,
                   "Animator on '" + name() + "': " + caller + " on parameter '" + parameterName + "' of another type; ignored");
        return nullptr;
    }
    return &it->second;
}

// Lookup for getters, conditions and speed parameters: an unknown name gives null without a
// warning, and the type is left to the caller.
const Animator::Value* Animator::FindValue(const std::string& parameterName) const
{
    auto it = values.find(parameterName);
    return it == values.end() ? nullptr : &it->second;
}

void Animator::SetTrigger(const std::string& parameterName)
{
    if (Value* v = FindValue(parameterName, PType::Trigger, "SetTrigger"))
        v->b = true;
}

void Animator::ResetTrigger(const std::string& parameterName)
{
    if (Value* v = FindValue(parameterName, PType::Trigger, "ResetTrigger"))
        v->b = false;
}

void Animator::SetBool(const std::string& parameterName, bool value)
{
    if (Value* v = FindValue(parameterName, PType::Bool, "SetBool"))
        v->b = value;
}

void Animator::SetInteger(const std::string& parameterName, int value)
{
    if (Value* v = FindValue(parameterName, PType::Int, "SetInteger")) {
        // Both number fields are written together, since Greater, Less and speed parameters read f
        // while Equals and NotEqual read i.
        v->i = value;
        v->f = static_cast<float>(value);
    }
}

void Animator::SetFloat(const std::string& parameterName, float value)
{
    if (Value* v = FindValue(parameterName, PType::Float, "SetFloat")) {
        v->f = value;
        // The cast truncates towards zero: after SetFloat with 2.7, i is 2, so Greater 2.5 holds
        // but Equals 3 does not.
        v->i = static_cast<int>(value);
    }
}

bool Animator::GetBool(const std::string& parameterName) const
{
    const Value* v = FindValue(parameterName);
    return v != nullptr && v->type == PType::Bool && v->b;
}

int Animator::GetInteger(const std::string& parameterName) const
{
    const Value* v = FindValue(parameterName);
    return v == nullptr ? 0 : v->i;
}

float Animator::GetFloat(const std::string& parameterName) const
{
    const Value* v = FindValue(parameterName);
    return v == nullptr ? 0.0f : v->f;
}

bool Animator::IsTriggerSet(const std::string& parameterName) const
{
    const Value* v = FindValue(parameterName);
    return v != nullptr && v->type == PType::Trigger && v->b;
}

bool Animator::HasParameter(const std::string& parameterName) const { return FindValue(parameterName) != nullptr; }

// --- State queries ---------------------------------------------------------------------------

float Animator::StateSpeed(const AnimatorState& s) const
{
    float k = s.speed;
    // The parameter multiplies the state's own speed: speed 2 with a parameter at 0.5 plays at 1.
    // An unknown parameter leaves the speed as it is.
    if (!s.speedParameter.empty())
        if (const Value* v = FindValue(s.speedParameter))
            k *= v->f;
    return k;
}

// Counts whole passes as well as the fraction: 3 seconds into a state of length 2 gives 1.5. Exit
// times and looping events rely on it not being wrapped.
float Animator::Normalized(const Playing& p) const { return p.state == nullptr ? 0.0f : p.time / p.state->Length(); }

AnimatorStateInfo Animator::InfoOf(const Playing& p) const
{
    AnimatorStateInfo info;
    if (p.state == nullptr)
        return info;
    info.name = p.state->name;
    info.nameHash = StringToHash(p.state->name);
    info.normalizedTime = Normalized(p);
    info.length = p.state->Length();
    info.speed = StateSpeed(*p.state);
    info.loop = p.state->Loops();
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    return CheckLayer(layer, "GetCurrentAnimatorStateInfo") ? InfoOf(current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const
{
    return CheckLayer(layer, "GetNextAnimatorStateInfo") ? InfoOf(next) : AnimatorStateInfo{};
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const
{
    AnimatorTransitionInfo info;
    if (!CheckLayer(layer, "GetAnimatorTransitionInfo") || transition == nullptr || next.state == nullptr)
        return info;
    info.userName = transition->name;
    info.fromTo = transitionFrom + " -> " + next.state->name;
    info.name = info.userName.empty() ? info.fromTo : info.userName;
    info.nameHash = StringToHash(info.name);
    info.duration = transition->duration;
    // A transition without duration counts as complete, which also avoids a division by zero.
    info.normalizedTime = transition->duration > 0.0f ? std::min(1.0f, transitionTime / transition->duration) : 1.0f;
    return info;
}

bool Animator::IsInTransition(int layer) const { return CheckLayer(layer, "IsInTransition") && next.state != nullptr; }

// --- Playback --------------------------------------------------------------------------------

void Animator::Play(const std::string& stateName, int layer, float normalizedTime)
{
    if (!CheckLayer(layer, "Play"))
        return;
    if (controller == nullptr) {
        ReportOnce("!controller", "Animator on '" + name() + "' has no controller; Play(\"" + stateName + "\") is ignored");
        return;
    }
    const AnimatorState* state = controller->FindState(stateName);
    if (state == nullptr) {
        Log::Warning("Animator on '" + name() + "': Play: state '" + stateName + "' does not exist");
        return;
    }
    const unsigned change = ++changeCount;
    // Copies, because the fields are overwritten before the exit hooks run. A hook that queries
    // the animator therefore already sees the new state.
    const Playing leaving = current, fading = next;
    // A normalizedTime of 0.5 in a state of length 2 starts at 1 second. The last field marks the
    // state as fresh, so an event lying exactly on the starting time still fires.
    current = {state, normalizedTime * state->Length(), true};
    next = {};
    transition = nullptr;
    transitionTime = 0.0f;
    // Until the first update no state has been entered, so none needs an exit. Of several Play
    // calls before it, only the last one's state is entered.
    if (!begun)
        return;  // the first update enters it
    // A hook that itself calls Play or SetController has already settled what plays. Going on
    // would enter a state that has been replaced.
    if (leaving.state != nullptr && !Exit(leaving))
        return;
    if (fading.state != nullptr && !Exit(fading))
        return;
    if (change == changeCount)
        Enter(current);
}

// Runs the enter hooks in list order, all with the info taken before the first one. False means a
// hook changed what plays: the remaining hooks are skipped and the caller must stop too.
bool Animator::Enter(const Playing& p)
{
    const unsigned change = changeCount;
    const AnimatorStateInfo info = InfoOf(p);
    for (const auto& b : p.state->behaviours) {
        b->OnStateEnter(*this, info, 0);
        if (change != changeCount)
            return false;
    }
    return true;
}

bool Animator::Exit(const Playing& p)
{
    const unsigned change = changeCount;
    const AnimatorStateInfo info = InfoOf(p);
    for (const auto& b : p.state->behaviours) {
        b->OnStateExit(*this, info, 0);
        if (change != changeCount)
            return false;
    }
    return true;
}

// All conditions must hold, so an empty list passes. A condition on an unknown parameter fails,
// whatever its mode, and blocks the transition.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const
{
    for (const AnimatorCondition& c : t.conditions) {
        const Value* v = FindValue(c.parameter);
        if (v == nullptr)
            return false;
        switch (c.mode) {
        case AnimatorConditionMode::If:
            // Accepts a set trigger as well as a true Bool. IfNot takes Bools only, so an unset
            // trigger does not satisfy it.
            if (!v->b)
                return false;
            break;
        case AnimatorConditionMode::IfNot:
            if (v->type != PType::Bool || v->b)
                return false;
            break;
        case AnimatorConditionMode::Greater:
            if (!(v->f > c.threshold))
                return false;
            break;
        case AnimatorConditionMode::Less:
            if (!(v->f < c.threshold))
                return false;
            break;
        case AnimatorConditionMode::Equals:
            // The threshold is rounded to the nearest integer, so 2.6 compares as 3.
            if (v->i != static_cast<int>(std::lround(c.threshold)))
                return false;
            break;
        case AnimatorConditionMode::NotEqual:
            if (v->i == static_cast<int>(std::lround(c.threshold)))
                return false;
            break;
        }
    }
    return true;
}

// For a looping state with exit time 0.75, a step from 1.6 to 1.8 offers the exit, as floor(1.05)
// is 1 and floor(0.85) is 0. The next step, from 1.8 to 1.9, does not: both floors are 1. If the
// conditions fail at the crossing, the transition waits for the next pass. A state that does not
// loop keeps offering its exit once the time is reached.
bool Animator::ExitTimeReached(const AnimatorStateTransition& t, float previousNormalized) const
{
    if (!t.hasExitTime)
        return true;
    const float now = Normalized(current), e = t.exitTime;
    if (now < e)
        return false;
    if (!current.state->Loops())
        return true;
    // A looping state offers the exit once per pass, when its time crosses e, e + 1, ...
    return previousNormalized < e || std::floor(now - e) > std::floor(previousNormalized - e);
}

// The first usable transition wins, any-state ones before the state's own, each in list order.
// Those with an unknown destination are skipped, so StartTransition can rely on finding its
// target.
const AnimatorStateTransition* Animator::FindTransition(float previousNormalized) const
{
    auto usable = [&](const AnimatorStateTransition& t) {
        if (t.conditions.empty() && !t.hasExitTime)
            return false;  // reported by Validate; it would fire every update
        return ExitTimeReached(t, previousNormalized) && ConditionsHold(t);
    };
    for (const auto& t : controller->AnyStateTransitions()) {
        if (!t.canTransitionToSelf && t.destinationState == current.state->name)
            continue;
        if (controller->FindState(t.destinationState) != nullptr && usable(t))
            return &t;
    }
    for (const auto& t : current.state->transitions)
        if (controller->FindState(t.destinationState) != nullptr && usable(t))
            return &t;
    return nullptr;
}

void Animator::StartTransition(const AnimatorStateTransition& t)
{
    // The triggers the transition tested are used up.
    for (const AnimatorCondition& c : t.conditions)
        if (auto it = values.find(c.parameter); it != values.end() && it->second.type == PType::Trigger)
            it->second.b = false;
    // Points into the controller's own list, so it is valid only while that controller lives;
    // SetController clears it.
    transition = &t;
    transitionFrom = current.state->name;
    transitionTime = 0.0f;
    next = {controller->FindState(t.destinationState), 0.0f, true};
}

// The next state keeps the time it gained during the fade and gets no enter hooks here, as they
// ran when the transition started. The result of Exit is dropped, so callers compare changeCount
// themselves.
void Animator::FinishTransition()
{
    const Playing leaving = current;
    current = next;
    next = {};
    transition = nullptr;
    transitionTime = 0.0f;
    Exit(leaving);
}

// Sends the clip events that lie after fromNormalized and up to toNormalized, so two adjoining
// updates do not both fire one on their shared border. A fresh state includes its start. Time
// running backwards fires none. False means that a receiver changed what plays.
bool Animator::FireEvents(Playing& p, float fromNormalized, float toNormalized)
{
    // Read and cleared before any message goes out, since a receiver may call Play and overwrite
    // the very state p refers to.
    const bool includeStart = p.fresh;
    p.fresh = false;
    if (p.state->clip == nullptr || p.state->clip->events.empty() || toNormalized < fromNormalized)
        return true;
    const unsigned change = changeCount;
    // Keeps the clip and its event list alive if a receiver replaces the controller during the
    // loop.
    const std::shared_ptr<const AnimationClip> clip = p.state->clip;
    const bool loop = clip->loop;
    // Each event runs through all its passes before the next event is looked at, so a step longer
    // than one pass does not send events in strict time order.
    for (const AnimationEvent& ev : clip->events) {
        const float te = std::clamp(ev.time, 0.0f, 1.0f);
        // Skips passes already behind. With an event at 0.25 and a step from 1.9 to 2.3,
        // ceil(1.65) gives k = 2 and the event fires at 2.25. Starting from exactly 2.25, k is 2
        // again, but the test for due rejects it.
        int k = loop ? std::max(0, static_cast<int>(std::ceil(fromNormalized - te))) : 0;
        for (int pass = 0; pass < kMaxEventPasses; ++pass, ++k) {
            const float at = te + static_cast<float>(k);
            if (at > toNormalized || (!loop && k > 0))
                break;
            const bool due = includeStart ? at >= fromNormalized : at > fromNormalized;
            if (!due)
                continue;
            bool handled = false;
            // The receivers are collected as Refs first, because a message may destroy components
            // or add new ones while the loop runs.
            std::vector<Ref<Behaviour>> receivers;
            for (Behaviour* b : gameObject().GetComponents<Behaviour>())
                receivers.push_back(Ref<Behaviour>(b));
            for (const Ref<Behaviour>& r : receivers)
                if (Behaviour* b = r.Get(); b != nullptr && !b->IsDestroyPending())
                    handled = b->ReceiveMessage(ev.functionName, ev.arg) || handled;
            if (!handled) {
                // Once per object and event: a looping clip would say it on every cycle (a
                // walk's footsteps in a level run without its sounds).
                static std::set<std::string> reported;
                const std::string what = "Animator on '" + name() + "': animation event '" + ev.functionName + "' of clip '" +
                                         clip->name + "' has no receiver";
                if (reported.insert(what).second)
                    Log::Warning(what);
            }
            if (change != changeCount)
                return false;
        }
    }
    return true;
}

// One update in fixed order: enter the start state if needed, move time and fire events, carry on
// or start a transition, run the update hooks, write the pose. Whenever a hook or event changes
// what plays, the rest is dropped, including the pose, which the next update writes.
void Animator::Advance(float seconds)
{
    if (controller == nullptr || current.state == nullptr)
        return;
    // Holds the states alive even if a hook replaces the controller.
    const std::shared_ptr<const AnimatorController> keep = controller;
    const unsigned change = changeCount;
    if (!begun) {
        begun = true;
        if (!Enter(current))
            return;
    }

    // Kept from before the step, since both the events and the exit time test need to know what
    // this update crossed.
    const float before = Normalized(current);
    current.time += seconds * StateSpeed(*current.state);
    if (!FireEvents(current, before, Normalized(current)))
        return;
    // During a fade both states advance and fire events, and no new transition is looked for, so a
    // fade can be cut short only by Play or SetController. The fade itself counts plain seconds,
    // unaffected by the speeds of the two states.
    if (next.state != nullptr) {
        const float nextBefore = Normalized(next);
        next.time += seconds * StateSpeed(*next.state);
        if (!FireEvents(next, nextBefore, Normalized(next)))
            return;
        transitionTime += seconds;
        if (transitionTime >= transition->duration) {
            FinishTransition();
            if (change != changeCount)
                return;
        }
    } else if (const AnimatorStateTransition* t = FindTransition(before)) {
        StartTransition(*t);
        if (!Enter(next))
            return;
        // Without duration the switch completes in this same update, so the update hooks and the
        // pose below already belong to the new state. Otherwise the target stays at weight 0 until
        // the next update.
        if (t->duration <= 0.0f) {
            FinishTransition();
            if (change != changeCount)
                return;
        }
    }

    // Only the current state gets update hooks; the target of a fade gets none until the fade
    // finishes.
    const AnimatorStateInfo info = InfoOf(current);
    for (const auto& b : current.state->behaviours) {
        b->OnStateUpdate(*this, info, 0);
        if (change != changeCount)
            return;
    }
    ApplyPose();
}

void Animator::ApplyPose()
{
    auto sample = [](const Playing& p, Pose& out) {
        const AnimationClip* clip = p.state->clip.get();
        if (clip == nullptr || !clip->sample)
            return;
        float t = p.time / p.state->Length();
        // A looping clip wraps, so 2.3 samples at 0.3 and -0.25 at 0.75. Other clips hold their
        // first or last pose outside the range.
        t = clip->loop ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
        clip->sample(t, out);
    };
    Pose pose;
    sample(current, pose);
    // The weight grows from 0 to 1 over the transition's duration. A target without a sampled clip
    // gives an empty pose, and the blend then keeps the current state's values.
    if (next.state != nullptr) {
        Pose target;
        sample(next, target);
        const float w = transition->duration > 0.0f ? std::min(1.0f, transitionTime / transition->duration) : 1.0f;
        pose = Pose::Blend(pose, target, w);
    }
    for (const auto& [bone, values] : pose.Entries()) {
        Transform* t = bone.empty() ? &transform() : transform().Find(bone);
        if (t == nullptr) {
            ReportOnce("bone:" + bone, "Animator on '" + name() + "': no bone '" + bone + "' below the object");
            continue;
        }
        // Values the pose leaves unset are not written, so the bone keeps what it had, even from
        // an earlier state.
        if (values.localPosition)
            t->localPosition = *values.localPosition;
        if (values.localRotation)
            t->localRotation = *values.localRotation;
        if (values.localScale)
            t->localScale = *values.localScale;
    }
}

void Animator::Update()
{
    // Unscaled time keeps an animator moving while the game's time scale is 0. A step of 0 still
    // goes through Advance, so conditions are tested and update hooks run even when speed is 0.
    const float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    Advance(dt * speed);
}
