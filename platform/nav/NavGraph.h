// NavGraph: the navigation graph built from the live pieces and links of the loaded scenes.
// Internal to platform/nav: the game asks NavMesh, which keeps one graph and rebuilds it when the
// scene's pieces or links change.
#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMeshPath.h"

#include <vector>

class NavPiece;
class NavLink;

class NavGraph {
public:
    struct Piece {
        Ref<NavPiece> ref;
        Vector3 center{0.0f};
        Vector3 normal{0.0f, 1.0f, 0.0f};
        Vector3 axisX{1.0f, 0.0f, 0.0f};
        Vector3 axisZ{0.0f, 0.0f, 1.0f};
        float size = 1.0f;
        int area = 0;
        int centerNode = -1;
    };
    struct Node {
        Vector3 position{0.0f};
        int piece = -1;  // the piece the node lies on
    };
    struct Arc {
        int to = -1;
        float cost = 0.0f;
        int area = 0;
        NavPathSegment segment;  // how the stretch is walked
    };
    struct Sample {
        int piece = -1;
        Vector3 point{0.0f};
        float distance = 0.0f;
    };

    // Everything the graph depends on, flattened: equal signatures give equal graphs.
    static std::vector<float> Signature();
    void Build();

    // The nearest point of a live piece whose area is in the mask, within `radiusFactor` × that
    // piece's size (or `absoluteRadius` when it is not negative).
    bool SamplePoint(const Vector3& p, float radiusFactor, float absoluteRadius, int areaMask, Sample& out) const;
    // The target is looked for within targetRadiusFactor × tile size (sampleRadius when negative).
    bool FindPath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path,
                  float targetRadiusFactor = -1.0f) const;

    const std::vector<Piece>& Pieces() const { return pieces; }
    const std::vector<Node>& Nodes() const { return nodes; }
    size_t ArcCount() const;

private:
    int AddNode(const Vector3& p, int piece);
    void AddArc(int from, int to, float cost, int area, const NavPathSegment& segment);
    void AddSurfaceArcs(int a, int b, int piece);
    void JoinOpenings();
    void AddExplicitLinks();

    std::vector<Piece> pieces;
    std::vector<Node> nodes;
    std::vector<std::vector<Arc>> arcs;  // per node
};

namespace NavMeshInternal {
// The graph as of now, rebuilt first when its inputs changed.
const NavGraph& CurrentGraph();
}  // namespace NavMeshInternal
