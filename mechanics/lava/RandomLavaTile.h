// RandomLavaTile: a group of four tiles round a 2×2 square over a lava lake, numbered so that
// 0-1, 1-2, 2-3 and 3-0 are neighbours. At the start and whenever a twist starts, two or three of
// them, drawn at random, are lowered (the animator boolean `parameter`); the others rise out of
// reach. A lowered tile can be walked on: its links show, and the group's walkable surface is
// switched to the variant that matches the pattern.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

#include <array>
#include <string>

class Animator;

class RandomLavaTile : public Behaviour {
public:
    std::array<Ref<Animator>, 4> animators;
    // Variant 0: two neighbouring tiles lowered; 1: two opposite; 2: three; 3: all four.
    std::array<Ref<GameObject>, 4> navMeshes;
    std::array<Ref<GameObject>, 4> linkAngles;
    std::array<Ref<GameObject>, 4> links;
    std::string parameter = "down";
    std::array<bool, 4> tileDown{};

    void Start() override;
    void OnDisable() override;

    // A new draw, shown.
    void MoveTiles();
    // Shows a pattern: stones, links and the walkable-surface variant follow `down`.
    void ShowPattern(const std::array<bool, 4>& down);
    // Two or three entries true, shuffled so that no entry keeps its place.
    static std::array<bool, 4> RandomizeTiles();
    void HideNavMesh();

    // The walkable-surface variant of a pattern and its turn about the vertical axis, in degrees
    // (variant -1: fewer than two tiles lowered, none shows).
    struct Variant {
        int variant = -1;
        float turn = 0.0f;
    };
    static Variant VariantFor(const std::array<bool, 4>& down);

private:
    Subscription onTurn;
};
