// The own best result; see MyScore.h.
#include "data/cloud/MyScore.h"

#include <cstdlib>

namespace {
// Splits a packed result into twists and seconds, writes both as text and reveals the content
// last.
std::string TwoDigits(long long v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

std::string MyScore::TimeText(int seconds)
{
    const long long minutes = seconds / 60;
    return TwoDigits(minutes) + ":" + TwoDigits(seconds % 60);
}

void MyScore::DisplayScore(int score, bool newHighscore)
{
    if (Image* background = bg.Get())
        background->color = newHighscore ? newHighscoreColor : Color{1.0f, 1.0f, 1.0f, 1.0f};
    if (GameObject* effect = blink.Get())
        effect->SetActive(newHighscore);
    // The sign is dropped, so -12125 and 12125 both give 12 twists and a rest of 125 seconds,
    // shown as 02:05.
    const long long s = std::llabs(static_cast<long long>(score));  // the lowest int has no positive twin
    const long long twists = s / 1000;
    // The rest is at most 999, so the time shown here ends at 16:39.
    const int rest = static_cast<int>(s % 1000);
    if (Text* time = timeScore.Get())
        time->text = TimeText(rest);
    if (Text* twist = twsistScore.Get())
        twist->text = std::to_string(twists);
    if (GameObject* c = content.Get())
        c->SetActive(true);
}

void MyScore::Hide()
{
    if (GameObject* c = content.Get())
        c->SetActive(false);
}
