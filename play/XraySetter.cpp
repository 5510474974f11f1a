// XraySetter: the "xray" preference for other objects.
#include "play/XraySetter.h"

#include "data/store/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

// Writes 0 into the material's "_Fade" when the "xray" preference is 0; an unset preference counts
// as 1 and leaves the material as it is.
void XraySetter::Awake()
{
    if (SaveManager::GetPref("xray", 1) == 0)
        XrayDisable(0);
}

void XraySetter::XrayDisable(int value)
{
    if (Renderer* r = GetComponent<Renderer>())
        if (MaterialPtr m = r->material())
            m->SetFloat("_Fade", static_cast<float>(value));
}
