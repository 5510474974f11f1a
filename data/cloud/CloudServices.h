// Turning the cloud on for a run: the backend settings (content/settings.json, the data folder's
// "settings.json", then the command line), the store's cloud backend and the backend error
// handling. Without it the game stays offline.
#pragma once
#include "platform/core/Result.h"

#include <string>
#include <vector>

namespace CloudServices {
// Reads the settings and installs everything; a bad setting is reported and nothing changes
// (the game then runs offline).
Result<void> Install(const std::vector<std::string>& commandLine);
}  // namespace CloudServices
