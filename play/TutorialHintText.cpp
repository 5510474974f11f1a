// The tutorial's sentence in the callout bubble; see the header.
#include "play/TutorialHintText.h"

#include "play/Panels.h"

void TutorialHintText::OnEnable()
{
    if (text.empty())
        return;
    if (Panels::CalloutPanel* callout = Panels::CalloutPanel::Instance())
        callout->Show(text, seconds);
}
