// NavPiece: one walkable tile of the navigation graph, on the tile's shape object ("MeshS", ...).
// The object's position is the centre of the tile on its walking surface and its up axis the
// outward normal of the face; the roads run from the centre to the middle of each open side (see
// RoadShape.h for the table). Live pieces whose roads meet are joined: on one face directly,
// across a cube edge by an off-mesh link. Deactivating the object (or disabling the piece)
// takes the tile off the graph.
#pragma once
#include "platform/core/Component.h"
#include "platform/nav/RoadShape.h"

#include <vector>

class NavPiece : public Component {
public:
    RoadShape shape = RoadShape::X;
    // Quarter turns about the piece's up, on top of the object's own rotation. Give the turn here
    // or rotate the object by it, not both.
    int turn = 0;
    // Side length of the tile in the piece's local units (world size = tileSize × world scale x).
    float tileSize = 1.0f;
    // Area index (0-31) for the area masks of path queries; area 1 is never walked (see
    // NavModifierVolume, which can override the area of the pieces it holds).
    int area = 0;

    bool enabled() const { return enabledSelf; }
    void SetEnabled(bool value);
    // Enabled, on an active object, not marked for destruction.
    bool IsLive() const;

    // World values from the transform as it is now.
    Vector3 Center() const;
    Vector3 Normal() const;
    float WorldSize() const;
    // RoadDir bits of the roads in the piece's local frame (shape and turn).
    int LocalOpenings() const { return RoadOpenings(shape, turn); }
    // The open road directions in world space (unit vectors on the face plane).
    std::vector<Vector3> OpenDirections() const;

private:
    bool enabledSelf = true;
};
