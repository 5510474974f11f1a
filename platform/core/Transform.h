// Transform: an object's placement (local position, rotation, scale under its parent) and its
// place in the hierarchy (parent, ordered children). World values are derived on demand.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

class Scene;

enum class Space { Self, World };

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override = default;

    Vector3 localPosition{0.0f};
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale{1.0f};

    // World placement.
    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 eulerAngles() const { return Rotation::ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Rotation::Euler(degrees)); }
    Vector3 localEulerAngles() const { return Rotation::ToEuler(localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { localRotation = Rotation::Euler(degrees); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& world, const Quaternion& rotation);

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 up() const { return rotation() * Vec3::up; }
    Vector3 right() const { return rotation() * Vec3::right; }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const;
    Vector3 TransformVector(const Vector3& local) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vec3::up);

    // Hierarchy.
    Transform* parent() const { return parentTransform; }
    // Keeps the world placement by default, adjusting the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children; }
    // A child by name, or a path of names separated by '/'. Inactive children are found too.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

private:
    friend class GameObject;
    friend class Scene;
    friend class ObjectLifetime;
    // The siblings list this transform lives in: its parent's children, or its scene's roots.
    std::vector<Transform*>& Siblings() const;

    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
};
