// SteamSearch: the roads the game's navigation takes from one tile to every other, for the
// solver's walks off a floor button or a path changer, where what the walk passes over matters:
// the walls close (or the blocks swap) as soon as the astronaut has left, so the walk's road is
// the one planned at the tap. The same costs as the road model (Roads::PlanWalk): one per step on
// a face, a little less across a cube edge.
#pragma once
#include "levels/CubeGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

struct SteamRoute {
    bool reached = false;
    // Exactly one shortest road, or several that pass no flagged tile: the walk's outcome is
    // known.
    bool certain = false;
    std::vector<int> path;  // with one shortest road: the tiles walked onto, ending with the target
};

struct SteamRoutes {
    std::vector<SteamRoute> to;  // per slot

    template <typename Joined, typename Flagged>
    static SteamRoutes From(const CubeGeometry& g, int from, Joined&& joined, Flagged&& flagged)
    {
        const int n = g.SlotCount();
        const double edgeCost = 0.6 + 0.2 * std::sqrt(2.0);
        constexpr double tolerance = 1e-4;
        std::vector<double> dist(static_cast<size_t>(n), std::numeric_limits<double>::infinity());
        std::vector<bool> done(static_cast<size_t>(n), false);
        std::vector<int> order;
        dist[static_cast<size_t>(from)] = 0.0;
        for (;;) {
            int u = -1;
            for (int s = 0; s < n; ++s)
                if (!done[static_cast<size_t>(s)] && std::isfinite(dist[static_cast<size_t>(s)]) &&
                    (u < 0 || dist[static_cast<size_t>(s)] < dist[static_cast<size_t>(u)]))
                    u = s;
            if (u < 0)
                break;
            done[static_cast<size_t>(u)] = true;
            order.push_back(u);
            for (int side = 0; side < 4; ++side) {
                if (!joined(u, side))
                    continue;
                const SlotNeighbour& nb = g.Neighbour(u, side);
                const double d = dist[static_cast<size_t>(u)] + (nb.acrossEdge ? edgeCost : 1.0);
                if (d < dist[static_cast<size_t>(nb.slot)] - tolerance)
                    dist[static_cast<size_t>(nb.slot)] = d;
            }
        }
        // The steps on some shortest road: predecessors of each tile.
        std::vector<std::vector<int>> before(static_cast<size_t>(n));
        std::vector<long long> ways(static_cast<size_t>(n), 0);
        ways[static_cast<size_t>(from)] = 1;
        for (int u : order)
            for (int side = 0; side < 4; ++side) {
                if (!joined(u, side))
                    continue;
                const SlotNeighbour& nb = g.Neighbour(u, side);
                const double step = nb.acrossEdge ? edgeCost : 1.0;
                if (std::fabs(dist[static_cast<size_t>(u)] + step - dist[static_cast<size_t>(nb.slot)]) < tolerance) {
                    before[static_cast<size_t>(nb.slot)].push_back(u);
                    long long& w = ways[static_cast<size_t>(nb.slot)];
                    w = std::min(1000000LL, w + ways[static_cast<size_t>(u)]);
                }
            }
        SteamRoutes out;
        out.to.resize(static_cast<size_t>(n));
        std::vector<int> seen(static_cast<size_t>(n), -1), queue;
        for (int t : order) {
            SteamRoute& r = out.to[static_cast<size_t>(t)];
            r.reached = true;
            if (t == from) {
                r.certain = true;
                continue;
            }
            if (ways[static_cast<size_t>(t)] == 1) {
                r.certain = true;
                for (int u = t; u != from; u = before[static_cast<size_t>(u)].front())
                    r.path.push_back(u);
                std::reverse(r.path.begin(), r.path.end());
                continue;
            }
            // Several roads: certain only when none of them passes a flagged tile.
            bool touches = false;
            queue.assign(1, t);
            seen[static_cast<size_t>(t)] = t;
            for (size_t k = 0; k < queue.size() && !touches; ++k) {
                touches = queue[k] != from && flagged(queue[k]);
                for (int p : before[static_cast<size_t>(queue[k])])
                    if (seen[static_cast<size_t>(p)] != t) {
                        seen[static_cast<size_t>(p)] = t;
                        queue.push_back(p);
                    }
            }
            r.certain = !touches;
            r.path.assign(1, t);  // the tiles between hold nothing that matters
        }
        return out;
    }
};
