// The persistent data folder: where the save file, the preferences, the analytics log and the
// device id live. Under the user's data home by default; `--data-dir DIR` (SetPath) overrides it.
#pragma once
#include <string>

namespace DataFolder {
// The folder, without a trailing slash; created on first use.
const std::string& Path();
// Overrides the folder for the whole run (command line, tests). Creates it.
void SetPath(const std::string& path);
// $XDG_DATA_HOME/cubehoard, else $HOME/.local/share/cubehoard, else ./cubehoard-data.
std::string DefaultPath();
}  // namespace DataFolder
