// TextAnimate: the loading dots, cycling ".", "..", "..." every half second. Takes the text
// on its own object when none is set.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

#include <string>

class TextAnimate : public Behaviour {
public:
    static constexpr float stepSeconds = 0.5f;

    Ref<Text> dots;

    void Awake() override;
    void OnEnable() override;

    // The text after one step: one dot more, or back to one dot from three or more characters.
    static std::string Next(const std::string& current);

private:
    Routine Animate();
};
