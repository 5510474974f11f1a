// A scene's video clip; see the header.
#include "data/startup/PlayVideoFromBundle.h"

#include "platform/content/AppDataFolder.h"
#include "platform/core/Log.h"

#include <filesystem>
#include <system_error>

std::optional<std::string> PlayVideoFromBundle::FindClip(const std::string& name)
{
    if (name.empty() || name == "." || name.find("..") != std::string::npos || name.find_first_of("/\\") != std::string::npos)
        return std::nullopt;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(AppDataFolder::Path()) / videosFolder;
    std::error_code error;
    // With an error code instead of exceptions, a missing folder gives the end iterator and so
    // nullopt. stem() drops the last extension alone: "intro.mp4" answers to "intro", but
    // "intro.en.mp4" to "intro.en". Of several files with the same stem, the first one listed
    // wins, and that order is unspecified.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && it->path().stem().string() == name)
            return it->path().string();
    return std::nullopt;
}

void PlayVideoFromBundle::Awake()
{
    const std::optional<std::string> clip = FindClip(videoName);
    if (!clip)
        return;
    Log::Warning("PlayVideoFromBundle: no video player in this build; " + *clip + " is not shown");
}
