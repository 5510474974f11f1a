// ShipControl: flames, smoke and x-ray of a ship model.
#include "play/ShipControl.h"

#include "platform/render/Renderer.h"

void ShipControl::Awake()
{
    // The launch animation's events name these operations.
    HandleMessage("ActivateFlames", [this] { ActivateFlames(); });
    HandleMessage("ActivateSmoke", [this] { ActivateSmoke(); });
}

// Ship calls this when it opens; a model without the small flame is left as it is.
void ShipControl::MakeShipReady()
{
    if (GameObject* f = tinyReadyFlame.Get())
        f->SetActive(true);
}

void ShipControl::ActivateFlames()
{
    // The full flames replace the small ready flame, so the two are not left burning together.
    if (GameObject* f = flames.Get())
        f->SetActive(true);
    if (GameObject* f = tinyReadyFlame.Get())
        f->SetActive(false);
}

void ShipControl::ActivateSmoke()
{
    if (GameObject* s = Smoke.Get())
        s->SetActive(true);
}

void ShipControl::XrayDisable(int value)
{
    // Writes `value` as the `_Fade` of each renderer's material under this object, skipping
    // renderers without one. Ship passes 0 when the "xray" preference is 0.
    for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true))
        if (MaterialPtr m = r->material())
            m->SetFloat("_Fade", static_cast<float>(value));
}
