// The application's read-only data folder: what ships beside the program (the content bundles
// under "AssetBundles/", the interface font). The build's "data" folder unless the command line
// or $CUBEHOARD_APP_DATA_DIR says otherwise. Not to be confused with the persistent data folder
// of the player's files (platform/storage/DataFolder.h).
#pragma once
#include <string>

namespace AppDataFolder {
// Without a trailing slash.
std::string Path();
// Overrides the folder for the whole run (command line, tests); "" goes back to the default.
void SetPath(const std::string& path);
}  // namespace AppDataFolder
