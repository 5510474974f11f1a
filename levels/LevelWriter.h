// LevelWriter: stores a solution into a level file, keeping everything else of the file as it was
// written (key order, and short objects and lists on one line), and replacing the file atomically.
#pragma once
#include "levels/LevelFile.h"
#include "platform/core/Result.h"

#include <string>

class LevelWriter {
public:
    static Result<void> StoreSolution(const std::string& path, const LevelSolution& solution);
    // A whole level as file text (settings only where they differ from the defaults).
    static std::string ToJson(const LevelFile& level);
    // The file's JSON laid out the way the shipped levels are written.
    static std::string Layout(const std::string& json);
};
