// The busy overlay; see LoadingPanel.h.
#include "data/cloud/LoadingPanel.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

// Finds the busy overlay, caches it and searches again once the cached one is gone; Show and Hide
// switch only the content object.
LoadingPanel* LoadingPanel::Instance()
{
    if (LoadingPanel* cached = instance.Get())
        return cached;
    instance = FindObjectOfType<LoadingPanel>();
    if (!instance)
        Log::Error("LoadingPanel: the scene has no active loading panel (one is required)");
    return instance.Get();
}

void LoadingPanel::Show()
{
    // UI siblings are drawn in order, so the last one covers the others.
    transform().SetAsLastSibling();
    if (GameObject* c = content.Get())
        c->SetActive(true);
}

void LoadingPanel::Hide()
{
    if (GameObject* c = content.Get())
        c->SetActive(false);
}
