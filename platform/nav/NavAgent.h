// NavAgent: walks its object along a path over the navigation graph, at `speed`, keeping the
// object `baseOffset` above the surface along the normal of the face it walks on (up changes
// from face to face on the cube; the agent never tilts the object, whatever updateUpAxis says).
//
// Agents move in the fixed step, after FixedUpdate (walking logic there sees the state the
// previous step left), by fixedDeltaTime per step, so walks are the same at any frame rate.
// The agent follows its object: whatever moves the transform between steps (a crossing routine,
// a twist, re-parenting) is where the next step starts from.
//
// Off-mesh links: with autoTraverseOffMeshLink the agent crosses a link in a straight line at
// its speed. Without it, the agent stops on the link's start point (isOnOffMeshLink,
// velocity zero) until CompleteOffMeshLink(), which places it on the link's end and walks on;
// meanwhile the object may be moved freely (the link crossing routines do that).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshPath.h"

class NavAgent : public Behaviour {
public:
    // Settings, configured on the object.
    float speed = 3.5f;           // world units per second
    float angularSpeed = 120.0f;  // degrees per second, with updateRotation
    float acceleration = 8.0f;    // kept for authored data: the agent starts and stops at once
    float stoppingDistance = 0.0f;
    float baseOffset = 0.0f;  // height of the object's origin above the surface
    int areaMask = NavMesh::AllAreas;
    // Writes the walked position to the transform (else only nextPosition advances).
    bool updatePosition = true;
    // Turns the object about its up axis toward its heading. Off by default: the game turns the
    // character's model itself.
    bool updateRotation = false;
    // The agent never aligns the object's up axis to the surface; kept for authored data.
    bool updateUpAxis = true;
    bool autoTraverseOffMeshLink = true;
    // Holds the agent where it is (velocity zero) without dropping its path.
    bool isStopped = false;

    // Plans a path from the object's position to `target` and walks it. A partial path is walked
    // to its end. The target may lie up to one tile from the piece it means (path queries are
    // stricter), so a tile object's origin will do as long as it sits on its face: a cubelet's
    // centre is shared by up to three faces and would pick any of them. False (and no path) when either point is off the graph or
    // the agent is not active and enabled (logged: enable the agent before giving it a destination).
    bool SetDestination(const Vector3& target);
    // Walks a path computed by NavMesh::CalculatePath. False for an invalid path.
    bool SetPath(const NavMeshPath& newPath);
    // Drops the path: the agent stands still.
    void ResetPath();
    // Moves the object to `position` (snapped to the graph when close enough) and drops the path.
    // False when `position` is not on the graph (the object is moved anyway).
    bool Warp(const Vector3& position);
    // On a link: places the agent on the link's end and goes on along the path.
    void CompleteOffMeshLink();

    Vector3 destination() const { return destinationPoint; }
    const NavMeshPath& path() const { return currentPath; }
    // Paths are planned at once; never pending.
    bool pathPending() const { return false; }
    bool hasPath() const { return !currentPath.corners.empty() && nextCorner < currentPath.corners.size(); }
    NavMeshPathStatus pathStatus() const { return currentPath.status; }
    // Along the rest of the path, links included; 0 without a path.
    float remainingDistance() const;
    // World velocity of the last step (zero when stopped, on a link or without a path).
    Vector3 velocity() const { return currentVelocity; }
    // The corner the agent heads for (the position when there is none).
    Vector3 steeringTarget() const;
    // The agent's simulated position (the transform's, with updatePosition).
    Vector3 nextPosition() const { return simulatedPosition; }
    // Surface normal under the agent (the face it walks on).
    Vector3 surfaceUp() const { return currentUp; }
    bool isOnOffMeshLink() const { return onLink; }
    bool isOnNavMesh() const;
    OffMeshLinkData currentOffMeshLinkData() const;
    // The next link along the path, if any.
    OffMeshLinkData nextOffMeshLinkData() const;

    // One step of `seconds` (the engine calls it in every fixed step).
    void Simulate(float seconds);
    // Installs the agents' fixed-step system if needed (on enable; survives Engine::Reset).
    static void EnsureInstalled();

    void OnEnable() override;
    void OnDisable() override;

private:
    OffMeshLinkData LinkDataAt(size_t segment) const;
    Vector3 CurrentPosition() const;
    void WritePosition(const Vector3& position);
    Vector3 CornerPosition(size_t corner) const;
    void ArriveAtEnd();

    NavMeshPath currentPath;
    size_t nextCorner = 0;  // index into currentPath.corners of the corner being walked to
    Vector3 destinationPoint{0.0f};
    Vector3 currentVelocity{0.0f};
    Vector3 simulatedPosition{0.0f};
    Vector3 currentUp{0.0f, 1.0f, 0.0f};
    bool onLink = false;
};
