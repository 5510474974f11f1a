// ReplayShots in a build without the play folder: there is no level to replay.
#include "app/ReplayShots.h"

#include <cstdio>

int ReplayShots::Run(SdlHost& /*host*/)
{
    std::fprintf(stderr, "cubehoard: --replay needs the level play, which this build leaves out\n");
    return 1;
}
