// NavGraph: pieces become nodes at their centres; roads that meet on one face become arcs between
// centres; roads that meet across a cube edge become off-mesh links between two points inset
// from the edge; explicit NavLinks join the pieces under their ends. Paths are Dijkstra over it.
#include "platform/nav/NavGraph.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavLink.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavModifierVolume.h"
#include "platform/nav/NavPiece.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace {
// Dot product of two unit vectors that count as parallel: 0.99 allows about 8 degrees between
// them, so slightly turned pieces still join.
constexpr float kParallel = 0.99f;
// In world units; FindPath drops a surface corner closer than this to the one before it.
constexpr float kSamePoint = 1e-4f;

// The range test comes before the shift, which would be undefined for a negative area or one past
// 31. NotWalkable fails even with AllAreas, whose bits are all set. Mask 1 accepts only area 0.
bool InMask(int areaMask, int area)
{
    return area >= 0 && area < 32 && area != NavMesh::NotWalkable && (areaMask & (1 << area)) != 0;
}

// The area of a piece: its own, unless a live modifier volume holds its centre (the last one in
// scene order wins).
int AreaOf(const NavPiece& p, const std::vector<NavModifierVolume*>& volumes)
{
    int area = p.area;
    for (const NavModifierVolume* v : volumes)
        if (v->Contains(p.Center()))
            area = v->area;
    return area;
}

// Gathered once per Signature or Build rather than once per piece. The scene order is kept because
// AreaOf lets the last match win.
std::vector<NavModifierVolume*> LiveVolumes()
{
    std::vector<NavModifierVolume*> live;
    for (NavModifierVolume* v : FindObjectsOfType<NavModifierVolume>())
        if (v->IsLive())
            live.push_back(v);
    return live;
}

void Push(std::vector<float>& sig, const Vector3& v)
{
    sig.push_back(v.x);
    sig.push_back(v.y);
    sig.push_back(v.z);
}

// A float holds whole numbers exactly only up to 2^24, so a larger id would be rounded and two
// objects could look the same. Index 70000 goes in as 4464 and 1.
void PushId(std::vector<float>& sig, const Object& o)
{
    // Ids as two floats each of 16 bits, exact in a float.
    const ObjectId id = o.GetInstanceId();
    sig.push_back(static_cast<float>(id.index & 0xffff));
    sig.push_back(static_cast<float>(id.index >> 16));
    sig.push_back(static_cast<float>(id.generation & 0xffff));
    sig.push_back(static_cast<float>(id.generation >> 16));
}
}  // namespace

// CurrentGraph compares this list with the last one to decide on a rebuild. Whatever Build starts
// to read from a piece, volume or link must be added here too, or queries go on using the old
// graph.
std::vector<float> NavGraph::Signature()
{
    std::vector<float> sig;
    const std::vector<NavModifierVolume*> volumes = LiveVolumes();
    for (NavPiece* p : FindObjectsOfType<NavPiece>()) {
        if (!p->IsLive())
            continue;
        PushId(sig, *p);
        Push(sig, p->Center());
        Push(sig, p->Normal());
        // Normal and right vector together fix the rotation, so the forward axis that Build also
        // reads needs no entry.
        Push(sig, p->transform().right());
        sig.push_back(p->WorldSize());
        sig.push_back(static_cast<float>(p->LocalOpenings()));
        // The area after the volumes are applied: moving a volume changes the signature only when
        // some piece's area changes.
        sig.push_back(static_cast<float>(AreaOf(*p, volumes)));
    }
    // A record starts with an id half from 0 to 65535, so -1 cannot be taken for one and the
    // boundary is unambiguous.
    sig.push_back(-1.0f);  // pieces end here
    for (NavLink* l : FindObjectsOfType<NavLink>()) {
        if (!l->IsLive())
            continue;
        PushId(sig, *l);
        Push(sig, l->startTransform->position());
        Push(sig, l->endTransform->position());
        sig.push_back(l->biDirectional ? 1.0f : 0.0f);
        sig.push_back(static_cast<float>(l->area));
        sig.push_back(l->costModifier);
    }
    return sig;
}

// nodes and arcs grow together, so the returned index is valid in both until the next Build.
int NavGraph::AddNode(const Vector3& p, int piece)
{
    nodes.push_back({p, piece});
    arcs.emplace_back();
    return static_cast<int>(nodes.size()) - 1;
}

// One direction only. A stretch walked both ways needs a second call, with startUp and endUp
// swapped when the faces differ.
void NavGraph::AddArc(int from, int to, float cost, int area, const NavPathSegment& segment)
{
    arcs[static_cast<size_t>(from)].push_back({to, cost, area, segment});
}

// Both nodes must lie on `piece`: the stretch takes its normal and area, and one segment serves
// both directions because the up vector is the same at either end.
void NavGraph::AddSurfaceArcs(int a, int b, int piece)
{
    NavPathSegment s;
    s.startUp = s.endUp = pieces[static_cast<size_t>(piece)].normal;
    const float cost = glm::length(nodes[static_cast<size_t>(a)].position - nodes[static_cast<size_t>(b)].position);
    const int area = pieces[static_cast<size_t>(piece)].area;
    AddArc(a, b, cost, area, s);
    AddArc(b, a, cost, area, s);
}

// Pieces and their centre nodes come first, because the two joining steps refer to them by index
// and explicit links sample the finished piece list.
void NavGraph::Build()
{
    pieces.clear();
    nodes.clear();
    arcs.clear();
    const std::vector<NavModifierVolume*> volumes = LiveVolumes();
    for (NavPiece* p : FindObjectsOfType<NavPiece>()) {
        if (!p->IsLive())
            continue;
        Piece piece;
        piece.ref = Ref<NavPiece>(p);
        piece.center = p->Center();
        const Quaternion r = p->transform().rotation();
        // Unit axes are required: SamplePoint reads dot products with them as world distances.
        piece.normal = Vec3::Normalized(r * Vec3::up);
        piece.axisX = Vec3::Normalized(r * Vec3::right);
        piece.axisZ = Vec3::Normalized(r * Vec3::forward);
        piece.size = p->WorldSize();
        piece.area = AreaOf(*p, volumes);
        pieces.push_back(piece);
        // The piece is pushed before its node is made, so size() - 1 is already its own index.
        pieces.back().centerNode = AddNode(piece.center, static_cast<int>(pieces.size()) - 1);
    }
    JoinOpenings();
    AddExplicitLinks();
}

// Lists every open side with its outward direction and the middle of that side, then tests each
// pair once. A match adds arcs both ways, so the inner loop can start at i + 1. The work grows
// with the square of the openings: 216 of them make 23220 pairs.
void NavGraph::JoinOpenings()
{
    struct Opening {
        int piece;
        Vector3 dir;
        Vector3 end;  // the middle of the open side
    };
    std::vector<Opening> openings;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        NavPiece* np = p.ref.Get();
        const int open = np->LocalOpenings();
        for (int bit = 1; bit <= 8; bit <<= 1) {
            if ((open & bit) == 0)
                continue;
            const Vector3 local = RoadDirVector(bit);
            const Vector3 dir = Vec3::Normalized(p.axisX * local.x + p.axisZ * local.z);
            openings.push_back({static_cast<int>(i), dir, p.center + dir * (p.size * 0.5f)});
        }
    }
    for (size_t i = 0; i < openings.size(); ++i) {
        for (size_t j = i + 1; j < openings.size(); ++j) {
            const Opening& a = openings[i];
            const Opening& b = openings[j];
            if (a.piece == b.piece)
                continue;
            const Piece& pa = pieces[static_cast<size_t>(a.piece)];
            const Piece& pb = pieces[static_cast<size_t>(b.piece)];
            const float size = std::min(pa.size, pb.size);
            // Scaled by the smaller piece. With size 1 and tolerance 0.3, two roads raised 0.1
            // above their faces at a cube edge end about 0.14 apart and still meet.
            if (glm::length(a.end - b.end) > NavMesh::joinTolerance * size)
                continue;
            // On one face the normals agree and the roads point at each other, so the directions'
            // dot product is near -1.
            const bool sameFace = glm::dot(pa.normal, pb.normal) > kParallel && glm::dot(a.dir, b.dir) < -kParallel;
            // A convex cube edge: each road heads where the other face's normal points.
            const bool acrossEdge = glm::dot(a.dir, pb.normal) > kParallel && glm::dot(b.dir, pa.normal) > kParallel;
            if (sameFace) {
                NavPathSegment s;
                s.startUp = pa.normal;
                s.endUp = pb.normal;
                const float cost = glm::length(pa.center - pb.center);
                // The higher area number stands for the whole stretch, so it is the same in both
                // directions: areas 0 and 3 give 3.
                AddArc(pa.centerNode, pb.centerNode, cost, std::max(pa.area, pb.area), s);
                s.startUp = pb.normal;
                s.endUp = pa.normal;
                AddArc(pb.centerNode, pa.centerNode, cost, std::max(pa.area, pb.area), s);
            } else if (acrossEdge) {
                // The link ends are pulled back from the edge so that each lies on its own face.
                // With size 1 and inset 0.2 they are 0.3 from the centre. AddNode grows nodes but
                // not pieces, so pa and pb stay valid.
                const int na = AddNode(a.end - a.dir * (NavMesh::edgeLinkInset * pa.size), a.piece);
                const int nb = AddNode(b.end - b.dir * (NavMesh::edgeLinkInset * pb.size), b.piece);
                AddSurfaceArcs(pa.centerNode, na, a.piece);
                AddSurfaceArcs(nb, pb.centerNode, b.piece);
                NavPathSegment s;
                s.offMeshLink = true;
                s.linkType = OffMeshLinkType::CubeEdge;
                const float cost = glm::length(nodes[static_cast<size_t>(na)].position - nodes[static_cast<size_t>(nb)].position);
                s.startUp = pa.normal;
                s.endUp = pb.normal;
                AddArc(na, nb, cost, std::max(pa.area, pb.area), s);
                s.startUp = pb.normal;
                s.endUp = pa.normal;
                AddArc(nb, na, cost, std::max(pa.area, pb.area), s);
            }
        }
    }
}

// Runs after the centre nodes exist. Each end becomes a node of its own, tied to the centre of the
// piece under it, so a path enters and leaves the link through those centres.
void NavGraph::AddExplicitLinks()
{
    for (NavLink* l : FindObjectsOfType<NavLink>()) {
        if (!l->IsLive())
            continue;
        Sample s, e;
        // The caller's mask is applied later, in FindPath. Pieces that are not walkable fail here
        // even with AllAreas, so a link ending on one is skipped.
        if (!SamplePoint(l->startTransform->position(), NavMesh::sampleRadius, -1.0f, NavMesh::AllAreas, s) ||
            !SamplePoint(l->endTransform->position(), NavMesh::sampleRadius, -1.0f, NavMesh::AllAreas, e))
            continue;  // an end over no live piece: the link leads nowhere
        const int ns = AddNode(s.point, s.piece);
        const int ne = AddNode(e.point, e.piece);
        AddSurfaceArcs(pieces[static_cast<size_t>(s.piece)].centerNode, ns, s.piece);
        AddSurfaceArcs(ne, pieces[static_cast<size_t>(e.piece)].centerNode, e.piece);
        const float length = glm::length(s.point - e.point);
        // With length 3, a modifier of 2 costs 6, 0 costs nothing and -1 costs 3. The cost is
        // never negative, which Dijkstra in FindPath relies on.
        const float cost = l->costModifier >= 0.0f ? length * l->costModifier : length;
        NavPathSegment seg;
        seg.offMeshLink = true;
        seg.linkType = OffMeshLinkType::Manual;
        seg.link = Ref<NavLink>(l);
        seg.startUp = pieces[static_cast<size_t>(s.piece)].normal;
        seg.endUp = pieces[static_cast<size_t>(e.piece)].normal;
        // The link's own area counts here, not those of its pieces; FindPath checks the arriving
        // piece separately.
        AddArc(ns, ne, cost, l->area, seg);
        if (l->biDirectional) {
            std::swap(seg.startUp, seg.endUp);
            AddArc(ne, ns, cost, l->area, seg);
        }
    }
}

// Counts directions: a stretch walked both ways adds two.
size_t NavGraph::ArcCount() const
{
    size_t n = 0;
    for (const auto& list : arcs)
        n += list.size();
    return n;
}

// Projects the point onto each allowed piece's plane, clamps it to the square and keeps the
// nearest result. On a tie the earlier piece stays, and `out` is untouched when nothing is found.
// For a size 1 piece at the origin, (0.7, 0.1, 0) clamps to (0.5, 0, 0), about 0.22 away and
// inside a 0.3 radius.
bool NavGraph::SamplePoint(const Vector3& p, float radiusFactor, float absoluteRadius, int areaMask, Sample& out) const
{
    bool found = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        if (!InMask(areaMask, piece.area))
            continue;
        const Vector3 rel = p - piece.center;
        const float half = piece.size * 0.5f;
        const float x = std::clamp(glm::dot(rel, piece.axisX), -half, half);
        const float z = std::clamp(glm::dot(rel, piece.axisZ), -half, half);
        const Vector3 q = piece.center + piece.axisX * x + piece.axisZ * z;
        const float d = glm::length(p - q);
        const float radius = absoluteRadius >= 0.0f ? absoluteRadius : radiusFactor * piece.size;
        if (d > radius || (found && d >= out.distance))
            continue;
        found = true;
        out = {static_cast<int>(i), q, d};
    }
    return found;
}

// Snaps both points to pieces, searches from centre to centre and turns the node chain into
// corners. On false the path stays cleared and PathInvalid.
bool NavGraph::FindPath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path,
                        float targetRadiusFactor) const
{
    path.ClearCorners();
    Sample from, to;
    const float targetRadius = targetRadiusFactor < 0.0f ? NavMesh::sampleRadius : targetRadiusFactor;
    if (!SamplePoint(source, NavMesh::sampleRadius, -1.0f, areaMask, from) ||
        !SamplePoint(target, targetRadius, -1.0f, areaMask, to))
        return false;

    const Piece& startPiece = pieces[static_cast<size_t>(from.piece)];
    const Piece& endPiece = pieces[static_cast<size_t>(to.piece)];
    NavPathSegment firstSeg;
    firstSeg.startUp = firstSeg.endUp = startPiece.normal;

    // Corner and segment are added or dropped together, which keeps segments one shorter than
    // corners.
    auto append = [&path](const Vector3& p, const NavPathSegment& into) {
        // A surface stretch of no length adds nothing; a link always stays.
        if (!path.corners.empty() && !into.offMeshLink && glm::length(p - path.corners.back()) < kSamePoint)
            return;
        if (!path.corners.empty())
            path.segments.push_back(into);
        path.corners.push_back(p);
    };

    path.corners.push_back(from.point);
    // Within one square the straight line stays on the piece, so the walk skips the centre.
    if (from.piece == to.piece) {
        append(to.point, firstSeg);
        path.status = NavMeshPathStatus::PathComplete;
        return true;
    }

    // Dijkstra from the start piece's centre.
    const size_t n = nodes.size();
    std::vector<float> dist(n, std::numeric_limits<float>::infinity());
    std::vector<int> prevNode(n, -1);
    std::vector<const Arc*> prevArc(n, nullptr);
    using Item = std::pair<float, int>;
    // std::greater puts the smallest distance on top.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    const int start = startPiece.centerNode;
    dist[static_cast<size_t>(start)] = glm::length(from.point - startPiece.center);
    open.push({dist[static_cast<size_t>(start)], start});
    while (!open.empty()) {
        const auto [d, u] = open.top();
        open.pop();
        // A node is queued again whenever a shorter way is found, and old entries stay in the
        // queue. One queued at 5 and then 3 is handled at 3; the 5 is skipped here.
        if (d > dist[static_cast<size_t>(u)])
            continue;
        for (const Arc& arc : arcs[static_cast<size_t>(u)]) {
            // Both the arc and the piece it leads to must be allowed. The start piece already
            // passed in SamplePoint.
            if (!InMask(areaMask, arc.area) ||
                !InMask(areaMask, pieces[static_cast<size_t>(nodes[static_cast<size_t>(arc.to)].piece)].area))
                continue;
            const float nd = d + arc.cost;
            if (nd < dist[static_cast<size_t>(arc.to)]) {
                dist[static_cast<size_t>(arc.to)] = nd;
                prevNode[static_cast<size_t>(arc.to)] = u;
                // The pointers stay valid because this const method does not change arcs.
                prevArc[static_cast<size_t>(arc.to)] = &arc;
                open.push({nd, arc.to});
            }
        }
    }

    int goal = endPiece.centerNode;
    bool complete = std::isfinite(dist[static_cast<size_t>(goal)]);
    if (!complete) {
        // The reachable node nearest the target.
        float best = std::numeric_limits<float>::infinity();
        // The start centre has a finite distance, so a goal is found even when nothing else can be
        // reached. Nearest means in a straight line, not by walking.
        for (size_t i = 0; i < n; ++i) {
            if (!std::isfinite(dist[i]))
                continue;
            const float d = glm::length(nodes[i].position - to.point);
            if (d < best) {
                best = d;
                goal = static_cast<int>(i);
            }
        }
    }
    std::vector<int> chain;
    // Only the start node keeps -1 as its predecessor, which ends the walk back.
    for (int v = goal; v != -1; v = prevNode[static_cast<size_t>(v)])
        chain.push_back(v);
    std::reverse(chain.begin(), chain.end());

    append(nodes[static_cast<size_t>(chain.front())].position, firstSeg);
    // Starts at 1 because the start node has no arc leading to it.
    for (size_t i = 1; i < chain.size(); ++i)
        append(nodes[static_cast<size_t>(chain[i])].position, prevArc[static_cast<size_t>(chain[i])]->segment);
    // A partial path ends at the chosen node; the target itself is added only when its piece was
    // reached.
    if (complete) {
        NavPathSegment last;
        last.startUp = last.endUp = endPiece.normal;
        append(to.point, last);
    }
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}
