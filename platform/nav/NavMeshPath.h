// NavMeshPath: the result of a path query, the corners to walk through and, per stretch between
// two corners, whether it is walked on a face or crossed as an off-mesh link.
#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

class NavLink;

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

enum class OffMeshLinkType {
    Manual,    // a NavLink
    CubeEdge,  // made by the graph where two roads meet across a cube edge
};

// One stretch of a path, from corners[i] to corners[i + 1].
struct NavPathSegment {
    bool offMeshLink = false;
    OffMeshLinkType linkType = OffMeshLinkType::Manual;
    Ref<NavLink> link;  // the NavLink of a manual link; null otherwise
    // Surface normals at the stretch's two ends (the face it starts on and the one it ends on).
    Vector3 startUp{0.0f, 1.0f, 0.0f};
    Vector3 endUp{0.0f, 1.0f, 0.0f};
};

class NavMeshPath {
public:
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    // Points on the walking surface, from the source to the target (or, for a partial path, to
    // the reachable point nearest the target).
    std::vector<Vector3> corners;
    // corners.size() - 1 entries (none when there are fewer than two corners).
    std::vector<NavPathSegment> segments;

    void ClearCorners()
    {
        corners.clear();
        segments.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    // Sum of the stretches, links included.
    float Length() const;
};

// What an agent reads about the link it stands at.
struct OffMeshLinkData {
    bool valid = false;
    bool activated = false;
    Vector3 startPos{0.0f};  // on the walking surface (add the agent's baseOffset yourself)
    Vector3 endPos{0.0f};
    Vector3 startUp{0.0f, 1.0f, 0.0f};
    Vector3 endUp{0.0f, 1.0f, 0.0f};
    OffMeshLinkType linkType = OffMeshLinkType::Manual;
    Ref<NavLink> offMeshLink;  // null for cube-edge links
};
