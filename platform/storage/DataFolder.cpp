// DataFolder: default location and override.
#include "platform/storage/DataFolder.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {
// Keeps the chosen folder in one optional that stays empty until Path or SetPath fills it. Path
// falls back to DefaultPath and creates that folder, so an override has to be set before the first
// Path call to avoid this. A folder that cannot be made is only logged, and the path still stands.
std::optional<std::string>& Current()
{
    static std::optional<std::string> path;
    return path;
}

std::string WithoutTrailingSlash(std::string p)
{
    // Stopping at one character keeps the root "/" from becoming empty.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

void Create(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec)
        Log::Error("cannot create the data folder " + path + ": " + ec.message());
}
}  // namespace

namespace DataFolder {
std::string DefaultPath()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return WithoutTrailingSlash(xdg) + "/cubehoard";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return WithoutTrailingSlash(home) + "/.local/share/cubehoard";
    return "./cubehoard-data";
}

const std::string& Path()
{
    std::optional<std::string>& current = Current();
    if (!current) {
        current = DefaultPath();
        Create(*current);
    }
    return *current;
}

void SetPath(const std::string& path)
{
    Current() = WithoutTrailingSlash(path);
    Create(*Current());
}
}  // namespace DataFolder
