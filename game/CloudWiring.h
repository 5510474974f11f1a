// Connects start-up and the loading scene to the cloud: the backend settings and the store's
// cloud backend, the login, the friends' progress and the error messages. Without it (or when
// the settings are bad) the game plays offline.
#pragma once
#include <string>
#include <vector>

namespace CloudWiring {
void Install(const std::vector<std::string>& commandLine);
}  // namespace CloudWiring
