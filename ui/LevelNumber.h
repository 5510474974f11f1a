// LevelNumber: a level's number in 3D digit models — "Numbers/0" ... "Numbers/9" from the object
// templates — made at creation as children of its object: one digit for 0-9, two for 10-99
// (the tens at x = 0.2, the units at x = -0.2, as the number is read from +z), all at
// y = -0.18 and z = offset + 0.6; other numbers show nothing.
#pragma once
#include "platform/core/Behaviour.h"

#include <string>

class LevelNumber : public Behaviour {
public:
    int levelNumber = 0;
    float offset = 0.0f;

    // Creation, once the fields are set (the object is made before they are).
    void Start() override;
    // The digits shown, tens first; empty before Start or for numbers outside 0-99.
    std::string Shown() const;

private:
    void Place(int digit, float x);
    std::string shown;
};
