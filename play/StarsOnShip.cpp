// StarsOnShip: the ship's star icons.
#include "play/StarsOnShip.h"

#include "platform/core/Templates.h"
#include "play/GameController.h"
#include "play/Panels.h"

void StarsOnShip::Start()
{
    Transform* content = starContent.Get();
    const GameController* gc = GameController::instance.Get();
    if (content == nullptr || gc == nullptr)
        return;
    // One icon per star; AddStar later compares its count with the number of these children, so
    // the content must hold nothing else.
    for (int i = 0; i < gc->StarCount(); ++i)
        Templates::Instantiate(starTemplate, content);
}

void StarsOnShip::OnEnable()
{
    // The callback captures `this`, so the subscription is kept in a member and dropped in
    // OnDisable.
    starsUpdated = Panels::TopBarPanel::OnUpdated.Subscribe([this](int stars) { AddStar(stars); });
}

void StarsOnShip::OnDisable() { starsUpdated.Reset(); }

// `stars` is the total so far, not an increment. With three icons, 2 lights icons 0 and 1, and 3
// hides the whole row.
void StarsOnShip::AddStar(int stars)
{
    Transform* content = starContent.Get();
    if (content == nullptr)
        return;
    if (stars == content->childCount()) {
        content->gameObject().SetActive(false);
        return;
    }
    for (int i = 0; i < stars && i < content->childCount(); ++i) {
        Transform* icon = content->GetChild(i);
        if (icon->childCount() > 0 && !icon->GetChild(0)->gameObject().activeSelf())
            icon->GetChild(0)->gameObject().SetActive(true);
    }
}
