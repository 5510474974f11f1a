// LevelParser: reads a level file's JSON text into a LevelFile, collecting every fault it finds
// with the place in the file (a JSON path such as `tiles[12].shape`) instead of stopping at the
// first. Structure and types are checked here; what the values mean together (tiles on the cube,
// one astronaut, stars on roads, ...) is LevelValidator's job. Never throws, whatever the input.
#pragma once
#include "levels/LevelFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One fault of a level file: where and what, in plain words.
struct LevelIssue {
    std::string path;     // "tiles[12].shape"; empty for the file as a whole
    std::string message;  // "unknown shape 'Q': use S, C, T, X, D or none"
};

// "content/levels/101.json: tiles[12].shape: unknown shape ..."
std::string FormatLevelIssue(std::string_view fileName, const LevelIssue& issue);

struct LevelParse {
    // Present when the text was JSON of the right overall shape; it may still carry faults
    // listed in `issues` (fields that could not be read keep their defaults).
    std::optional<LevelFile> level;
    std::vector<LevelIssue> issues;
};

class LevelParser {
public:
    static LevelParse Parse(std::string_view text);
    // Reads the file first; a missing or unreadable file is one issue.
    static LevelParse ParseFile(const std::string& path);

    // "front,1,2" -> TileRef; none when the text is not of that form (the range is not checked).
    static std::optional<TileRef> ParseTileRef(std::string_view text);
    // "twist front,0,1->front,1,1", "walk up,1,1", "turn-to right,1,1"; none with a reason.
    static std::optional<SolutionAction> ParseAction(std::string_view text, std::string* why);
    static std::string ActionText(const SolutionAction& action);
};
