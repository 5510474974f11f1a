// `cubehoard-tool levels replay FILE...`: plays each level's stored solution through the real game,
// headless, with a finger's gestures, and prints the outcome (win, twists, time) or the action
// that failed and why. Exit code 0 when every level was won, 1 otherwise, 2 for bad arguments.
#pragma once
#include <string>
#include <vector>

int RunReplayCommand(const std::vector<std::string>& args);
