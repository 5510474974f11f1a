// The tutorial's sentence in the callout bubble; see the header.
#include "play/TutorialHintText.h"

#include "play/Panels.h"

void TutorialHintText::OnEnable() { Show(untilDone); }

void TutorialHintText::Remind() { Show(untilDone); }

void TutorialHintText::Done() { Show(afterDone); }

void TutorialHintText::Show(float seconds)
{
    if (text.empty())
        return;
    if (Panels::CalloutPanel* callout = Panels::CalloutPanel::Instance())
        callout->Show(text, seconds);
}
