// The player's notices about the game's files; see PlayerNotices.h.
#include "data/store/PlayerNotices.h"

#include <deque>
#include <set>

namespace PlayerNotices {

namespace {
struct State {
    std::set<Topic> told;
    std::deque<std::string> waiting;
};
// Built on first use, so it is ready even during static initialisation.
State& Current()
{
    static State state;
    return state;
}
}  // namespace

void Tell(Topic topic, const std::string& text)
{
    // A topic stays in the set after its notice is shown, so a later, different text is dropped
    // too.
    if (!Current().told.insert(topic).second)
        return;
    Current().waiting.push_back(text);
}

std::optional<std::string> Next()
{
    if (Current().waiting.empty())
        return std::nullopt;
    // Moved out before the pop destroys it.
    std::string text = std::move(Current().waiting.front());
    Current().waiting.pop_front();
    return text;
}

bool Pending() { return !Current().waiting.empty(); }

// Drops waiting notices too.
void Reset() { Current() = State{}; }

}  // namespace PlayerNotices
