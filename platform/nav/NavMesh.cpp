// NavMesh: one graph for the loaded scenes, rebuilt before a query when its inputs changed.
#include "platform/nav/NavMesh.h"

#include "platform/nav/NavGraph.h"
#include "platform/nav/NavPiece.h"

namespace {
struct Cache {
    NavGraph graph;
    std::vector<float> signature;
    bool dirty = true;
    int builds = 0;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}
}  // namespace

namespace NavMeshInternal {
// Takes a new signature on every call, so each query walks the scene's pieces, volumes and links.
// A rebuild refills the same graph in place, so do not keep pointers to its pieces or nodes across
// queries.
const NavGraph& CurrentGraph()
{
    Cache& c = TheCache();
    std::vector<float> sig = NavGraph::Signature();
    if (c.dirty || sig != c.signature) {
        c.graph.Build();
        c.signature = std::move(sig);
        c.dirty = false;
        ++c.builds;
    }
    return c.graph;
}
}  // namespace NavMeshInternal

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path)
{
    return NavMeshInternal::CurrentGraph().FindPath(source, target, areaMask, path);
}

// `hit` is reset first, so a failed query leaves hit.hit false.
bool NavMesh::SamplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance, int areaMask)
{
    hit = {};
    const NavGraph& graph = NavMeshInternal::CurrentGraph();
    NavGraph::Sample s;
    // A negative distance becomes 0, because SamplePoint would take a negative absolute radius as
    // a request to use the factor.
    if (!graph.SamplePoint(position, 0.0f, maxDistance < 0.0f ? 0.0f : maxDistance, areaMask, s))
        return false;
    const NavGraph::Piece& piece = graph.Pieces()[static_cast<size_t>(s.piece)];
    hit.hit = true;
    hit.position = s.point;
    hit.normal = piece.normal;
    hit.distance = s.distance;
    hit.piece = piece.ref;
    return true;
}

// Only sets the flag; the rebuild happens in the next CurrentGraph call.
void NavMesh::MarkDirty() { TheCache().dirty = true; }

int NavMesh::BuildCount() { return TheCache().builds; }
