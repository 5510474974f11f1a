// Templates: a registry of builders.
#include "platform/core/Templates.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <map>

namespace {
std::map<std::string, TemplateBuilder>& Registry()
{
    // Built on first use, so registrations made during static initialisation work in whatever
    // order the files are initialised.
    static std::map<std::string, TemplateBuilder> registry;
    return registry;
}
}  // namespace

namespace Templates {
// A name already registered gets the new builder.
void Register(const std::string& name, TemplateBuilder builder) { Registry()[name] = std::move(builder); }
void Unregister(const std::string& name) { Registry().erase(name); }
bool Has(const std::string& name) { return Registry().count(name) > 0; }
void Clear() { Registry().clear(); }

GameObject* Instantiate(const std::string& name, Transform* parent)
{
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Error("no object template named '" + name + "'");
        return nullptr;
    }
    // Copy: a builder may register templates.
    TemplateBuilder builder = it->second;
    // Opened before the root exists, so that the root and everything the builder adds fall in one
    // batch.
    AwakeBatch batch;
    GameObject& root = GameObject::Create(name, parent);
    builder(root);
    return &root;
}

GameObject* Instantiate(const std::string& name, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    // Stays open past the inner call's own batch, so that the world position and rotation are set
    // before it ends, also under a parent.
    AwakeBatch batch;
    GameObject* go = Instantiate(name, parent);
    if (go != nullptr)
        go->transform().SetPositionAndRotation(position, rotation);
    return go;
}
}  // namespace Templates
