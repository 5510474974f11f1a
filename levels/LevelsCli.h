// The `levels` commands of cubehoard-tool: `levels validate FILE...` and `levels solve FILE
// [--write] [--seconds S] [--nodes N]`. The tool's main dispatches `cubehoard-tool levels ...` here.
#pragma once
#include "levels/LevelFile.h"

#include <ostream>
#include <string>
#include <vector>

// Exit codes: 0 success (all files valid / a solution found), 1 faults or no solution,
// 2 bad arguments.
int RunLevelsCommand(const std::vector<std::string>& args);
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A drafted level's text: printed when `file` is empty, else written to it whole (never half a
// file). The exit code as above.
int WriteDraftLevel(const LevelFile& level, const std::string& file, std::ostream& out, std::ostream& err);
