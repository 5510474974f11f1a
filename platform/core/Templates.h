// Object templates by name ("Feedback", "Seeker", "Numbers/3", a suit from a content bundle).
// A template is a function that fills a fresh root object; instantiating builds the whole tree
// before any of it wakes.
#pragma once
#include "platform/core/Math.h"

#include <functional>
#include <string>

class GameObject;
class Transform;

using TemplateBuilder = std::function<void(GameObject& root)>;

namespace Templates {
void Register(const std::string& name, TemplateBuilder builder);
void Unregister(const std::string& name);
bool Has(const std::string& name);
// The new object is named after the template; nullptr (and an error line) when none exists.
GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
GameObject* Instantiate(const std::string& name, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
void Clear();
}  // namespace Templates
