// What the player must hear about the game's own files, in words a player reads: a data folder
// the game cannot write (the game plays on from memory) and a save that could not be read and
// was set aside. Each topic is told once a run; the error dialog shows the notices one at a time
// whenever it is free, in whatever scene the player is.
#pragma once
#include <optional>
#include <string>

namespace PlayerNotices {
enum class Topic { CannotSave, SaveSetAside };

// Queues `text` unless this topic was told already in this run.
void Tell(Topic topic, const std::string& text);
// The oldest notice not shown yet (and forgets it), or nullopt.
std::optional<std::string> Next();
bool Pending();
// A new run: nothing told yet (tests).
void Reset();
}  // namespace PlayerNotices
