// RandomLavaTile: a new random pattern of lowered tiles at every twist.
#include "mechanics/lava/RandomLavaTile.h"

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMesh.h"
#include "play/CubeMotion.h"
#include "play/DeviceMoments.h"

#include <utility>

// Draws a pattern at once and again as each twist starts, then applies it to the four stones.
// RandomizeTiles makes the draw, ShowPattern sets links and animators from it, and VariantFor
// picks the one walkable surface, with its turn, that fits the lowered stones. The navigation mesh
// is marked dirty last, once the surfaces have been switched.
void RandomLavaTile::Start()
{
    MoveTiles();
    onTurn = CubeMotion::OnTurn.Subscribe([this] {
        MoveTiles();
        DeviceMoments::Note();  // the stones on their way up and down make the replay's device picture
    });
}

void RandomLavaTile::OnDisable() { onTurn.Reset(); }

std::array<bool, 4> RandomLavaTile::RandomizeTiles()
{
    std::array<bool, 4> down{};
    // The upper bound is exclusive, so this gives 2 or 3.
    const int lowered = Random::Range(2, 4);
    for (int i = 0; i < lowered; ++i)
        down[static_cast<size_t>(i)] = true;
    // Each partner index is below n, so an entry is never swapped with itself. From {1,1,0,0},
    // draws of 0, 0, 0 end in {1,0,0,1}: stones 0 and 3 lowered.
    for (int n = 3; n >= 1; --n)
        std::swap(down[static_cast<size_t>(n)], down[static_cast<size_t>(Random::Range(0, n))]);
    return down;
}

void RandomLavaTile::MoveTiles() { ShowPattern(RandomizeTiles()); }

void RandomLavaTile::ShowPattern(const std::array<bool, 4>& down)
{
    tileDown = down;
    for (size_t i = 0; i < 4; ++i) {
        if (GameObject* l = links[i].Get())
            l->SetActive(tileDown[i]);
        if (GameObject* a = linkAngles[i].Get())
            a->SetActive(tileDown[i]);
        if (Animator* anim = animators[i].Get())
            anim->SetBool(parameter, tileDown[i]);
    }
    // All surfaces go off first, so the previous pattern's surface cannot stay walkable beside the
    // new one.
    HideNavMesh();
    const Variant v = VariantFor(tileDown);
    if (v.variant >= 0)
        if (GameObject* surface = navMeshes[static_cast<size_t>(v.variant)].Get()) {
            // Starting from identity keeps turns from adding up when a variant is reused.
            surface->transform().localRotation = Rotation::identity;
            surface->transform().localRotation = surface->transform().localRotation * Rotation::Euler(0.0f, v.turn, 0.0f);
            surface->SetActive(true);
        }
    NavMesh::MarkDirty();
}

void RandomLavaTile::HideNavMesh()
{
    for (auto& surface : navMeshes)
        if (GameObject* s = surface.Get())
            s->SetActive(false);
}

RandomLavaTile::Variant RandomLavaTile::VariantFor(const std::array<bool, 4>& down)
{
    // Stone 0 is the highest bit: stones 0 and 3 give 8 + 1 = 9, neighbours, hence variant 0
    // turned 180 degrees. Codes with fewer than two bits fall to the default, variant -1.
    const int code = (down[0] ? 8 : 0) + (down[1] ? 4 : 0) + (down[2] ? 2 : 0) + (down[3] ? 1 : 0);
    switch (code) {
    case 3: return {0, -90.0f};
    case 5: return {1, 0.0f};
    case 6: return {0, 0.0f};
    case 7: return {2, 0.0f};
    case 9: return {0, 180.0f};
    case 10: return {1, 90.0f};
    case 11: return {2, -90.0f};
    case 12: return {0, 90.0f};
    case 13: return {2, 180.0f};
    case 14: return {2, 90.0f};
    case 15: return {3, 0.0f};
    default: return {};
    }
}
