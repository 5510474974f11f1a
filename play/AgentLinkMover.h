// AgentLinkMover: carries a character across the off-mesh links of its walk — straight, on a hop,
// along a curve, or, at a cube edge, by walking to the edge and pitching over it onto the next
// face — and then tells the agent the link is done. Beside NavAgent and CharacterMovement.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshPath.h"

#include <functional>

class NavAgent;

enum class OffMeshLinkMoveMethod { Teleport = 0, NormalSpeed = 1, Parabola = 2, Curve = 3, test = 4 };

class AgentLinkMover : public Behaviour {
public:
    Ref<Transform> myTransform;
    OffMeshLinkMoveMethod m_Method = OffMeshLinkMoveMethod::Parabola;
    // Height over the straight line for Curve, by progress 0..1; empty: no height.
    std::function<float(float)> m_Curve;
    bool rotatingAroundCorner = false;
    bool endAnimation = false;

    void OnEnable() override;

    Routine Init();
    Routine NormalSpeed(Ref<NavAgent> agent);
    Routine rotateAroundCorner(Ref<NavAgent> agent, float height, float duration);
    Routine Parabola(Ref<NavAgent> agent, float height, float duration);
    Routine Curve(Ref<NavAgent> agent, float duration);
    Routine test(Ref<NavAgent> agent);

    // The character's turn over a cube edge, in its own frame (see the source for why it is
    // taken from the link's face normals).
    static Quaternion CornerTurn(const Transform& root, const Transform* model, const OffMeshLinkData& link);
    // The model's heading squared to the nearest quarter turn (halves to even), degrees.
    static float SquareHeading(float yDegrees);
};
