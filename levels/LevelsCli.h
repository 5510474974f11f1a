// The `levels` commands of cubehoard-tool: `levels validate FILE...` and `levels solve FILE
// [--write] [--seconds S] [--nodes N]`. The tool's main dispatches `cubehoard-tool levels ...` here.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// Exit codes: 0 success (all files valid / a solution found), 1 faults or no solution,
// 2 bad arguments.
int RunLevelsCommand(const std::vector<std::string>& args);
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
