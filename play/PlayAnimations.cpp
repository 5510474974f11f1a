// The cast's animator controllers.
#include "play/PlayAnimations.h"

namespace PlayAnimations {
namespace {
// A one-shot state entered on `trigger` from anywhere, going back to `rest` when it is over.
void OneShot(AnimatorController& c, const std::string& trigger, const std::string& rest, float seconds = 0.8f)
{
    c.AddTrigger(trigger);
    AnimationClip clip;
    clip.length = seconds;
    c.AddState(trigger, std::move(clip));
    c.AddAnyStateTransition(trigger).If(trigger).Duration(0.1f);
    c.FindState(trigger)->AddTransition(rest).ExitTime(1.0f).Duration(0.15f);
}
} // namespace

std::shared_ptr<const AnimatorController> Astronaut()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Astronaut";
        c->AddBool("Walk");
        c->AddState("Idle");
        c->AddState("Walk");
        c->FindState("Idle")->AddTransition("Walk").If("Walk").Duration(0.1f);
        c->FindState("Walk")->AddTransition("Idle").IfNot("Walk").Duration(0.1f);
        for (const char* t : {"Fall", "no", "Celebrate", "Idle1", "Idle2", "Idle3", "ScareEruption", "Blink", "Blink2"})
            OneShot(*c, t, "Idle");
        // The jump into the ship: jump, then sit for good.
        c->AddTrigger("RocketJump");
        c->AddTrigger("RocketSit");
        c->AddState("RocketJump");
        c->AddState("RocketSit");
        c->AddAnyStateTransition("RocketJump").If("RocketJump");
        c->FindState("RocketJump")->AddTransition("RocketSit").If("RocketSit").Named("RocketSit").Duration(0.2f);
        // Deaths end the level: their states stay.
        for (const char* t : {"DieChoke", "Drown"}) {
            c->AddTrigger(t);
            c->AddState(t);
            c->AddAnyStateTransition(t).If(t);
        }
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> Ship()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Ship";
        c->AddTrigger("Ready");
        c->AddTrigger("Launch");
        c->AddState("Waiting");
        c->AddState("Ready");
        c->AddState("Launch");
        c->FindState("Waiting")->AddTransition("Ready").If("Ready");
        c->AddAnyStateTransition("Launch").If("Launch");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> Star()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Star";
        c->AddTrigger("Collect");
        c->AddState("Waiting");
        c->AddState("Collect");
        c->FindState("Waiting")->AddTransition("Collect").If("Collect");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> Rock()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Rock";
        c->AddTrigger("RockAppear");
        c->AddState("Hidden");
        c->AddState("RockAppear");
        c->FindState("Hidden")->AddTransition("RockAppear").If("RockAppear");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

} // namespace PlayAnimations
