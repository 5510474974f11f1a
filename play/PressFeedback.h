// PressFeedback: what a finger on the planet sees before it lets go. The pressed tile lights up;
// as the finger starts toward a neighbouring tile, the tiles of the layer that swipe would turn
// light softly, each with an arrow the way it would move; a tap on the astronaut's own tile
// marks softly, for a moment, every tile it can walk to now. Driven by PlayerInput.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Ray.h"

#include <optional>
#include <vector>

class PressFeedback : public Behaviour {
public:
    // How far (world units, across the tile) the finger must go before the layer shows.
    float previewDistance = 0.15f;
    float reachableSeconds = 1.5f;

    void Pressed(GameObject& tile);
    // The finger's ray while it is held on a pressed tile: the layer the swipe would turn.
    void Aimed(const Ray& ray);
    void Released();
    void ShowReachable();

    // What is shown now (tests read it).
    GameObject* LitTile() const { return lit.Get(); }
    GameObject* AimedTile() const { return aimed.Get(); }
    const std::vector<Ref<GameObject>>& PreviewTiles() const { return preview; }
    const std::vector<Ref<GameObject>>& ReachableTiles() const { return reachable; }

    void OnDisable() override;
    void Update() override;

private:
    // The tile's overlay named `name` (made on first use), shown or hidden.
    static GameObject& Overlay(GameObject& tile, const char* name);
    static void SetOverlay(GameObject* tile, const char* name, bool on);
    void ClearPreview();
    void ClearReachable();

    Ref<GameObject> lit;
    Ref<GameObject> aimed;
    std::vector<Ref<GameObject>> preview;
    std::vector<Ref<GameObject>> reachable;
    float reachableLeft = 0.0f;
};
