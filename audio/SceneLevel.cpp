// Level ids from scene names; see the header.
#include "audio/SceneLevel.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "progression/LevelId.h"

namespace SceneLevel {
int ActivePlanet() { return LevelId::Planet(LevelId::FromSceneName(SceneManager::GetActiveScene().name())); }
}  // namespace SceneLevel
