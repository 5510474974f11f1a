// Objects hidden in AR; see the header.
#include "mixedreality/ArDeactivateObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "play/PlayerInput.h"
#include "progression/LevelId.h"

namespace {
// The level's decoration of space, by the names its dressing gives it.
constexpr const char* spaceDecoration[] = {"Clusters"};
}  // namespace

void ArDeactivateObject::Start()
{
    if (PlayerInput* input = PlayerInput::instance.Get())
        input->AddArDeactivateObject(gameObject());
}

void ArDeactivateObject::PlaceInLevel()
{
    if (!LevelId::IsLevelSceneName(SceneManager::GetActiveScene().name()))
        return;
    for (const char* name : spaceDecoration)
        if (GameObject* go = GameObject::Find(name); go != nullptr && go->GetComponent<ArDeactivateObject>() == nullptr)
            go->AddComponent<ArDeactivateObject>();
}
