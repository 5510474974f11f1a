// The application's read-only data folder; see the header.
#include "platform/content/AppDataFolder.h"

#include <cstdlib>

#ifndef CUBEHOARD_DATA_DIR
#define CUBEHOARD_DATA_DIR "data"
#endif

namespace {
// A function-local static is built on first use, so the path can be set during other objects'
// static initialisation.
std::string& Override()
{
    static std::string path;
    return path;
}
}  // namespace

namespace AppDataFolder {
std::string Path()
{
    if (!Override().empty())
        return Override();
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("CUBEHOARD_APP_DATA_DIR"); env != nullptr && *env != '\0')
        return env;
    return CUBEHOARD_DATA_DIR;
}

void SetPath(const std::string& path)
{
    std::string p = path;
    // Stopping at one character keeps the root: "data//" becomes "data", "/" stays "/".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    Override() = p;
}
}  // namespace AppDataFolder
