// The levels replay command.
#include "play/ReplayCommand.h"

#include "data/store/SaveManager.h"
#include "levels/LevelParser.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "play/LevelReplay.h"
#include "play/Loader.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {
void Usage()
{
    // Goes to cerr, so that cout carries only the notes and the result lines.
    std::cerr << "usage: cubehoard-tool levels replay [--verbose] [--data-dir DIR] FILE...\n"
                 "  plays each level's stored solution headless and reports the outcome\n";
}

// The precision comes from `digits`: Fixed(12.345, 1) gives "12.3". Text longer than the buffer is
// cut to fit, not written past its end.
std::string Fixed(double v, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// A scratch data folder, so that a replay never touches the player's own save and settings.
std::string ScratchDataFolder()
{
    // mkdtemp fills in the X's in place and returns a pointer into this array, so it has to be a
    // writable local; the name is copied into the returned string before the array goes away.
    char pattern[] = "/tmp/cubehoard-replay-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir != nullptr ? dir : "cubehoard-replay-data";
}
}  // namespace

int RunReplayCommand(const std::vector<std::string>& args)
{
    bool verbose = false;
    std::string dataDir;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--verbose") {
            verbose = true;
        } else if (args[i] == "--data-dir" && i + 1 < args.size()) {
            // Takes the next argument whatever it looks like, and a later `--data-dir` overrides
            // an earlier one. With nothing after it, the option falls through to the next branch
            // and ends in the usage text and code 2.
            dataDir = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            Usage();
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) {
        Usage();
        return 2;
    }
    // Has to come before the loop, where CheckSaves first needs the folder.
    DataFolder::SetPath(dataDir.empty() ? ScratchDataFolder() : dataDir);
    // The game's diagnostic lines are noise here; warnings and errors still show.
    const int sink = Log::AddSink([verbose](LogLevel level, std::string_view line) {
        if (verbose || level != LogLevel::Info)
            std::cerr << (level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "") << line << "\n";
    });
    int failures = 0;
    for (const std::string& file : files) {
        // A player record, so the win is stored as in the game (in the scratch folder by default).
        SaveManager::CheckSaves();
        Loader::Reset();
        LevelReplay replay;
        // Started before Open, so the wall time includes loading the level.
        const auto start = std::chrono::steady_clock::now();
        Result<void> opened = replay.Open(file);
        if (!opened) {
            std::cout << file << ": cannot replay: " << opened.error() << "\n";
            // A level that cannot be opened counts as a failure, but the remaining files are still
            // played.
            ++failures;
            continue;
        }
        const ReplayOutcome outcome = replay.PlaySolution();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (verbose)
            for (const std::string& note : outcome.notes)
                std::cout << file << ": note: " << note << "\n";
        if (outcome.won) {
            // The speed is simulated time over wall time: 30 s simulated in 1.5 s prints 20.0x. A
            // wall time of zero prints 0.0x instead of dividing by it.
            std::cout << file << ": win in " << outcome.twists << " twists, " << Fixed(outcome.playSeconds, 2) << " s of play ("
                      << Fixed(outcome.simulatedSeconds, 2) << " s simulated, "
                      << Fixed(wall > 0 ? outcome.simulatedSeconds / wall : 0.0, 1) << "x real time)\n";
        } else {
            std::cout << file << ": FAILED: " << outcome.failure << " (after " << outcome.twists << " twists, "
                      << Fixed(outcome.playSeconds, 2) << " s of play)\n";
            ++failures;
        }
    }
    // Done while the sink is still in place, so lines logged during the reset are filtered too.
    Engine::Reset();
    Log::RemoveSink(sink);
    return failures == 0 ? 0 : 1;
}
