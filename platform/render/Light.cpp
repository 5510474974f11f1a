// Light: the main light look-up and the ambient defaults.
#include "platform/render/Light.h"

#include "platform/core/Scene.h"

// Finds the first enabled light in the cached object list and restores the shared render settings
// to their defaults.
Light* Light::Main()
{
    for (Light* l : FindObjectsOfTypeCached<Light>())
        if (l->enabled())
            return l;
    return nullptr;
}

void RenderSettings::Reset()
{
    // These values repeat the initialisers in the header, so change both together.
    ambientSkyColor = {0.52f, 0.56f, 0.68f, 1.0f};
    ambientGroundColor = {0.30f, 0.28f, 0.32f, 1.0f};
    ambientIntensity = 1.0f;
    fog = false;
    fogColor = {0.1f, 0.1f, 0.2f, 1.0f};
    fogStart = 20.0f;
    fogEnd = 60.0f;
    xrayColor = {0.38f, 0.72f, 1.0f, 0.8f};
}
