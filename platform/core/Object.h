// Object: the base of everything in a scene (game objects and components), and Ref<T>, the
// handle that reads as null once its object is destroyed. Ids carry a generation, so a handle to
// a freed slot can never reach the object that reuses it.
#pragma once
#include <cstdint>
#include <string>

struct ObjectId {
    uint32_t index = 0;  // 0 is the null id
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetInstanceId() const { return id; }
    // Marked by Destroy; the object stays usable until the end-of-frame flush frees it.
    bool IsDestroyPending() const { return destroyPending; }

private:
    friend class ObjectLifetime;
    ObjectId id;
    bool destroyPending = false;
};

// The slot table behind Ref. Internal to the engine; game code uses Ref<T>.
namespace ObjectRegistry {
Object* Resolve(ObjectId id);
size_t LiveCount();
}  // namespace ObjectRegistry

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id(object != nullptr ? object->GetInstanceId() : ObjectId{}) {}
    Ref(T& object) : id(object.GetInstanceId()) {}
    template <typename U>
    Ref(const Ref<U>& other) : Ref(other.Get())
    {}

    // The object, or nullptr once it is destroyed (or for a null Ref).
    T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return id == other.id; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { id = {}; }
    ObjectId GetId() const { return id; }

private:
    ObjectId id;
};
