// Transform: world placement from the parent chain, and hierarchy edits.
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace {
// Scales first, then rotates, then translates: with scale 2, no rotation and position (5,0,0), the
// point (1,0,0) becomes (7,0,0).
Matrix4 LocalMatrix(const Transform& t)
{
    Matrix4 m = glm::translate(Matrix4(1.0f), t.localPosition);
    m *= glm::mat4_cast(t.localRotation);
    return glm::scale(m, t.localScale);
}
}  // namespace

// The parent's whole matrix applies, scale included: local (1,0,0) under an unrotated root at
// (10,0,0) with scale 2 lies at (12,0,0).
Vector3 Transform::position() const
{
    return parentTransform != nullptr ? parentTransform->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vector3& world)
{
    localPosition = parentTransform != nullptr ? parentTransform->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const
{
    return parentTransform != nullptr ? parentTransform->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quaternion& world)
{
    // Multiplying by the parent's inverse on the left cancels the parent that rotation() puts
    // there. Normalizing keeps rounding errors from building up.
    localRotation = parentTransform != nullptr ? glm::normalize(glm::inverse(parentTransform->rotation()) * world) : world;
}

void Transform::SetPositionAndRotation(const Vector3& world, const Quaternion& rot)
{
    SetPosition(world);
    SetRotation(rot);
}

// Multiplies scales per axis and ignores rotation, so it is only approximate when a rotated child
// sits under a non-uniformly scaled parent.
Vector3 Transform::lossyScale() const
{
    return parentTransform != nullptr ? parentTransform->lossyScale() * localScale : localScale;
}

// Nothing is cached: each call walks up to the root, so the cost grows with depth.
Matrix4 Transform::localToWorldMatrix() const
{
    const Matrix4 local = LocalMatrix(*this);
    return parentTransform != nullptr ? parentTransform->localToWorldMatrix() * local : local;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& local) const { return Vector3(localToWorldMatrix() * Vector4(local, 1.0f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const
{
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

// Undoes rotation only, so the vector keeps its length whatever the scale.
Vector3 Transform::InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

// The w of 0 drops the translation, while rotation and scale still apply.
Vector3 Transform::TransformVector(const Vector3& local) const { return Vector3(localToWorldMatrix() * Vector4(local, 0.0f)); }

void Transform::Translate(const Vector3& delta, Space relativeTo)
{
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo)
{
    const Quaternion q = Rotation::Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        localRotation = glm::normalize(localRotation * q);
    else
        SetRotation(glm::normalize(q * rotation()));
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo)
{
    if (relativeTo == Space::Self)
        localRotation = glm::normalize(localRotation * Rotation::AngleAxis(degrees, axis));
    else
        SetRotation(glm::normalize(Rotation::AngleAxis(degrees, axis) * rotation()));
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees)
{
    const Quaternion q = Rotation::AngleAxis(degrees, axis);
    // Turns the offset from the pivot: half a turn about y around (1,0,0) takes (3,0,0) to
    // (-1,0,0). The orientation then gets the same turn.
    SetPosition(point + q * (position() - point));
    SetRotation(glm::normalize(q * rotation()));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp)
{
    const Vector3 dir = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f)
        return;
    SetRotation(Rotation::LookRotation(dir, worldUp));
}

// Returns the live list that holds this transform, chosen by the current parent; after
// parentTransform changes it must be asked for again.
std::vector<Transform*>& Transform::Siblings() const
{
    return parentTransform != nullptr ? parentTransform->children : gameObject().scene().roots;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    // Setting the same parent again leaves the sibling order and local values alone.
    if (newParent == parentTransform)
        return;
    // Starts at newParent itself, so self-parenting is caught too. A cycle would make every walk
    // up the parent chain endless.
    for (Transform* t = newParent; t != nullptr; t = t->parentTransform) {
        CHECK_OR_RETURN(t != this, "Transform::SetParent: an object cannot become a child of itself or of its own descendant");
    }
    // Read before relinking, because these values are computed through the old parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    // Must come before parentTransform changes, or Siblings() would return the new list and the
    // old one would keep this pointer.
    std::vector<Transform*>& old = Siblings();
    old.erase(std::remove(old.begin(), old.end(), this), old.end());
    parentTransform = newParent;

    // A parent in another scene takes the object (with its subtree) into that scene.
    Scene& target = newParent != nullptr ? newParent->gameObject().scene() : gameObject().scene();
    if (&target != &gameObject().scene()) {
        std::vector<GameObject*> subtree;
        // Inactive objects are included, so the whole subtree changes owner. Only ownership moves
        // here; the links between parents and children stay as they are.
        gameObject().VisitSubtree(true, [&subtree](const GameObject& go) {
            subtree.push_back(const_cast<GameObject*>(&go));
            return true;
        });
        for (GameObject* go : subtree)
            target.Adopt(go->scene().Release(*go));
    }
    Siblings().push_back(this);
    NoteHierarchyChange();

    // Without this the local values are kept, and the object takes up the same placement relative
    // to its new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = newParent != nullptr ? newParent->lossyScale() : Vector3(1.0f);
        // Divides out the new parent's scale: world scale 6 under a parent of 2 gives local 3. An
        // axis where the parent is 0 takes the world scale, avoiding a division by zero.
        localScale = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                             parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                             parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    }
}

Transform& Transform::root()
{
    Transform* t = this;
    while (t->parentTransform != nullptr)
        t = t->parentTransform;
    return *t;
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform::GetChild: index " + std::to_string(index) + " out of range for '" + name() + "'");
        return nullptr;
    }
    return children[static_cast<size_t>(index)];
}

// Matches one path segment per level among direct children, skipping those marked for destruction.
// Inactive children are found too.
Transform* Transform::Find(const std::string& path) const
{
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Transform* child : children) {
        if (child->gameObject().IsDestroyPending() || child->name() != head)
            continue;
        if (slash == std::string::npos)
            return child;
        // A failed branch does not end the search: for "A/B", if the first child A has no B, the
        // next child named A is tried.
        if (Transform* found = child->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t != nullptr; t = t->parentTransform)
        if (t == &ancestor)
            return true;
    return false;
}

int Transform::GetSiblingIndex() const
{
    const std::vector<Transform*>& s = Siblings();
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index)
{
    std::vector<Transform*>& s = Siblings();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after removal, so the largest index is the last place: with four siblings, 9 becomes
    // 3.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    NoteHierarchyChange();
}

// The size is one past the last place, and the clamp in SetSiblingIndex brings it back.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(Siblings().size())); }

// Each SetParent call removes the child from this list, which ends the loop. Going from the back,
// children A, B, C join the scene's roots as C, B, A, with their world placement carried over.
void Transform::DetachChildren()
{
    while (!children.empty())
        children.back()->SetParent(nullptr, true);
}
