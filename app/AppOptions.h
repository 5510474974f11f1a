// AppOptions: the desktop game's command line.
//   --data-dir DIR      keep saves and preferences in DIR
//   --level ID          open that level (scene) at start
//   --screenshot FILE   render --frames N frames (default 3) at a fixed 60 Hz clock, write FILE (PNG), exit
//   --frames N          frames to run (screenshots, --headless)
//   --size WxH          window size in pixels (default 540x960, portrait)
//   --headless          run the game without a window (until it quits, or --frames N)
//   --replay            with --level and --screenshot FILE.png: play the level's stored solution on
//                       the fixed 60 Hz clock and write FILE-<moment>.png for each moment
//   --developer         the menu gets the developer page (cheat switches: free turns, all levels,
//                       free items, frame rate)
//   --moments LIST      the moments for --replay, comma-separated from start, twist, walk, win,
//                       device (a portal charging up, a fly trap snapping, an eruption, a lava
//                       group switching, an asteroid tile falling; not taken unless asked)
//                       (default: all four)
//   --ar ANSWER         a simulated phone AR service answering supported, unsupported or never
//   --glasses           simulated AR glasses, plugged in (G plugs them in and out; the mouse
//                       moves the wand, its left button is the trigger)
#pragma once
#include "platform/core/Result.h"

#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    std::string dataDir;
    std::string level;
    std::string screenshot;
    // --title-id, --backend-url, --cloud-settings with their values, for the cloud.
    std::vector<std::string> cloudArgs;
    std::optional<int> frames;
    int width = 540;
    int height = 960;
    bool headless = false;
    bool help = false;
    bool replay = false;
    std::string ar;  // "", "supported", "unsupported" or "never"
    bool glasses = false;
    bool developer = false;
    std::vector<std::string> moments;  // for --replay; filled with every moment when not given

    // The moments a replay can take a picture at, in the order they come in a level.
    static const std::vector<std::string>& AllMoments();
    // The picture of `moment` for the screenshot name: "shot.png" -> "shot-twist.png".
    static std::string MomentFile(const std::string& screenshot, const std::string& moment);

    // Everything after the program name; an error names the bad argument.
    static Result<AppOptions> Parse(const std::vector<std::string>& args);
    static const char* Usage();
};
