// Renderer: the base of everything drawn (mesh renderers, lines, particles). It holds the shared
// materials; material() gives this renderer its own copy on first use, as a game changing one
// object's colour expects, while sharedMaterial changes every renderer that uses it.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"

#include <vector>

class Renderer : public Behaviour {
public:
    ~Renderer() override = default;

    // The first shared material (nullptr when none).
    MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(MaterialPtr m);
    // This renderer's own instance of its first material, cloned from the shared one on first
    // use (a plain lit material when there is none).
    MaterialPtr material();
    void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }

    // One material per sub-mesh; the mesh renderer draws the whole mesh with the first.
    std::vector<MaterialPtr> sharedMaterials;
    // Drawn with the see-through look where other geometry hides it, while its material's
    // "_Fade" is above zero.
    bool xray = false;
    // A soft dark blob on the ground under it (the astronaut, the ship).
    bool castsBlobShadow = false;

protected:
    Renderer() = default;

private:
    bool ownsInstance = false;
};
