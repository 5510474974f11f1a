// ReplayShots: the picture mode of `--replay`. Plays a level's stored solution in the window on
// the fixed 60 Hz clock, through the same finger gestures the replay tests use, and writes one PNG
// per chosen moment: the start of play, halfway through the first twist, the astronaut mid-walk,
// and the win panel with its medals.
#pragma once
#include "app/AppOptions.h"
#include "play/DeviceMoments.h"

#include <set>
#include <string>

class SdlHost;

class ReplayShots {
public:
    explicit ReplayShots(const AppOptions& options) : options(options) {}
    // The process's exit status: 0 when the level was won and every picture written.
    int Run(SdlHost& host);

private:
    // Looks at the frame just drawn (before it is shown) and takes the pictures that fall due.
    void Watch(SdlHost& host);
    void Take(SdlHost& host, const std::string& moment);
    bool Wanted(const std::string& moment) const;
    bool AllTaken() const;

    const AppOptions& options;
    std::set<std::string> taken;
    bool failed = false;
    int walkingFrames = 0;
    bool twistSeen = false;
    int deviceMomentsBefore = DeviceMoments::count;  // the count when the replay began
    int deviceFrames = 0;
    int framesSinceWinPanel = -1;
    int winDelayFrames = 0;
};
