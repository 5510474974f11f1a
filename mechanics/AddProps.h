// AddProps: tile dressing chosen at level start — one random decoration from `props`, or none.
// `nothing` adds empty choices; `ChangeToAddNothing` makes it exactly one.
#pragma once
#include "platform/core/Behaviour.h"

#include <string>
#include <vector>

class AddProps : public Behaviour {
public:
    std::vector<std::string> props;  // object templates (Templates::Register names)
    bool ChangeToAddNothing = false;
    int nothing = 0;

    void Start() override;
    // The template placed, or empty when the draw chose nothing (after Start).
    const std::string& Placed() const { return placed; }

private:
    std::string placed;
};
