// NavMesh: path queries over the navigation graph of the live NavPieces and NavLinks.
//
// The graph is rebuilt lazily, before a query, when anything it was built from changed: a piece,
// link or modifier volume added, removed, switched on or off, moved or turned (a twist ends), or
// after an explicit MarkDirty(). Paths are computed at once (an agent's path is never pending).
//
// A point is on the graph when it lies within sampleRadius × tile size of a live piece's square
// (the tile's footprint on its face); a piece whose object is inactive is not there at all, so a
// query to it fails rather than ending on a neighbour.
#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMeshPath.h"

class NavPiece;

struct NavMeshHit {
    bool hit = false;
    Vector3 position{0.0f};  // the nearest point on a piece's square
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    Ref<NavPiece> piece;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    // Area 0 is plain walkable ground (every piece's default); pieces in area 1 are never walked,
    // whatever the mask says (a NavModifierVolume puts pieces there).
    static constexpr int Walkable = 0;
    static constexpr int NotWalkable = 1;

    // A path from `source` to `target` over pieces and links whose area is in `areaMask`.
    // Returns false with status PathInvalid (and no corners) when either point is off the graph.
    // Otherwise true: PathComplete when the target is reachable, else PathPartial, ending at the
    // reachable point nearest the target.
    static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
    // The nearest point of a live piece within maxDistance of `position`.
    static bool SamplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance, int areaMask);

    // Forces a rebuild before the next query (the cube calls it when a twist ends).
    static void MarkDirty();
    // How many times the graph has been built (tests, diagnostics).
    static int BuildCount();

    // Tuning, as fractions of a tile's side.
    // How far from the edge the ends of a cube-edge link lie on their faces.
    static inline float edgeLinkInset = 0.2f;
    // How far from a piece's square a point may be and still count as on it.
    static inline float sampleRadius = 0.3f;
    // How far apart two road ends may be and still meet (pieces a little above their faces).
    static inline float joinTolerance = 0.3f;
};
