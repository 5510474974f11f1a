// PlayVideoFromBundle: a scene's video clip, named by `videoName` and looked up among the
// clips that ship with the game (the application data folder's "Videos", any extension).
// Without such a clip it does nothing. The engine has no video player, so a clip that is found
// is reported and not played: the scene stays as it is, level cube included, rather than
// hiding the cube for a video nobody would see.
#pragma once
#include "platform/core/Behaviour.h"

#include <optional>
#include <string>

class PlayVideoFromBundle : public Behaviour {
public:
    static constexpr const char* videosFolder = "Videos";

    std::string videoName;

    void Awake() override;

    // The shipped clip's file for `name`, or nullopt. Only plain names are looked up: a name
    // with a folder separator or ".." never leaves the videos folder.
    static std::optional<std::string> FindClip(const std::string& name);
};
