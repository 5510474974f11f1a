// Text forms of the level file's names: faces, tile places and challenge kinds.
#include "levels/LevelFile.h"

namespace {
// Translates between the level file's words and the program's values by position in two tables.
// The face names must stay in the order of CubeFace, since the enum value is the index. Matching
// is exact, including case.
const char* const faceNames[CubeFaceCount] = {"up", "down", "front", "back", "left", "right"};
// The index is the code ChallengeTypeCode returns, so "Stars" gives 1; inserting a name in the
// middle would shift the later codes.
const char* const challengeNames[] = {"MaxTime",     "Stars",           "MaxTwists", "MinTwists",
                                      "EqualTwists", "CrackedIceTiles", "UsePortals"};
}  // namespace

const char* CubeFaceName(CubeFace face)
{
    const int i = static_cast<int>(face);
    return i >= 0 && i < CubeFaceCount ? faceNames[i] : "?";
}

std::optional<CubeFace> CubeFaceFromName(const std::string& name)
{
    for (int i = 0; i < CubeFaceCount; ++i)
        if (name == faceNames[i])
            return static_cast<CubeFace>(i);
    return std::nullopt;
}

std::string TileRefText(const TileRef& t)
{
    return std::string(CubeFaceName(t.face)) + "," + std::to_string(t.row) + "," + std::to_string(t.col);
}

int ChallengeTypeCode(const std::string& name)
{
    for (int i = 0; i < static_cast<int>(sizeof(challengeNames) / sizeof(challengeNames[0])); ++i)
        if (name == challengeNames[i])
            return i;
    return -1;
}
