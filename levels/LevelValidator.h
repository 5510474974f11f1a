// LevelValidator: what a level file's values must mean together — an odd cube size, every place
// on the cube and listed once, one astronaut on a road, a ship with its flag tile beside it, stars
// on roads, tutorial steps and challenges that can be met, devices on real tiles, and a stored
// solution that wins in the road model. Every fault is reported, with its place in the file.
#pragma once
#include "levels/LevelParser.h"

#include <string>
#include <vector>

struct LevelCheck {
    std::optional<LevelFile> level;  // present when the file could be read at all
    std::vector<LevelIssue> issues;  // empty: the level is valid
    bool Valid() const { return level.has_value() && issues.empty(); }
};

class LevelValidator {
public:
    // Faults of a parsed level (the parser's own issues are not repeated here).
    static std::vector<LevelIssue> Validate(const LevelFile& level);
    // Parse and validate. `fileName` is only used to compare the file's name with its id.
    static LevelCheck Check(std::string_view text, const std::string& fileName);
    static LevelCheck CheckFile(const std::string& path);
};
