// Renderer: shared materials and the per-renderer instance.
#include "platform/render/Renderer.h"

#include "platform/render/RenderStats.h"

// Sets a renderer's first material slot and makes a private copy of it on demand; ownsInstance
// tells whether slot 0 holds that copy.
RenderStats RenderStats::last;

void Renderer::SetSharedMaterial(MaterialPtr m)
{
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    // The slot now holds a shared material, so the next material() must clone again.
    ownsInstance = false;
}

MaterialPtr Renderer::material()
{
    if (!ownsInstance) {
        MaterialPtr instance = sharedMaterial() ? sharedMaterial()->Clone() : std::make_shared<Material>("Default");
        if (sharedMaterials.empty())
            sharedMaterials.push_back(instance);
        else
            sharedMaterials[0] = instance;
        ownsInstance = true;
    }
    return sharedMaterials[0];
}
