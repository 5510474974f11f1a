// Level ids from scene names; see the header.
#include "audio/SceneLevel.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

#include <cctype>

namespace SceneLevel {
int LevelIdOf(const std::string& sceneName)
{
    if (sceneName.empty() || sceneName.size() > 6)
        return 0;
    int id = 0;
    for (char c : sceneName) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            return 0;
        id = id * 10 + (c - '0');
    }
    return id;
}

int ActivePlanet() { return LevelIdOf(SceneManager::GetActiveScene().name()) / 100; }
} // namespace SceneLevel
