// Component: the accessors that reach the owning game object.
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"

Transform& Component::transform() const { return owner->transform(); }
const std::string& Component::name() const { return owner->name; }
const std::string& Component::tag() const { return owner->tag; }
bool Component::CompareTag(const std::string& t) const { return owner->tag == t; }
