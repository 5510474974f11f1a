// The loading dots; see the header.
#include "scenery/TextAnimate.h"

#include "platform/core/GameObject.h"

// Awake settles which text to use, then OnEnable starts Animate, which loops without end: it waits
// one step, then replaces the text with what Next returns.
void TextAnimate::Awake()
{
    if (!dots)
        dots = GetComponent<Text>();
}

void TextAnimate::OnEnable() { StartRoutine(Animate()); }

std::string TextAnimate::Next(const std::string& current) { return current.size() < 3 ? current + "." : std::string("."); }

Routine TextAnimate::Animate()
{
    while (true) {
        co_await Wait::Seconds(stepSeconds);
        if (Text* t = dots.Get())
            t->text = Next(t->text);
    }
}
