// The generated sounds: every name gives a clip of a sensible length and level that starts
// and ends in silence; music loops join seamlessly and sit below the effects; WAV export.
#include "audio/SoundBank.h"
#include "audio/SoundRecipes.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

// Measures the generated sounds sample by sample. A table gives each name prefix a range of
// seconds and of peak level, and the first test walks the bank's whole name list against it, so a
// new sound without a matching prefix fails. The other tests compare loudness and content between
// clips, repeat recipes, ask for an unknown name and read back a WAV file byte by byte.
struct LengthCase {
    const char* prefix;
    float minSeconds;
    float maxSeconds;
    float minPeak;
    float maxPeak;
};

// Looked up by name prefix; every bank name must match one.
const LengthCase lengthCases[] = {
    {"click", 0.01f, 0.08f, 0.2f, 0.4f},  {"tick", 0.005f, 0.05f, 0.05f, 0.2f},     {"step_", 0.03f, 0.15f, 0.1f, 0.3f},
    {"swipe", 0.15f, 0.5f, 0.2f, 0.4f},   {"planet_cycle", 0.2f, 1.0f, 0.3f, 0.5f}, {"twist_", 0.3f, 1.2f, 0.35f, 0.5f},
    {"star", 0.4f, 1.5f, 0.4f, 0.6f},     {"medal", 1.0f, 2.5f, 0.4f, 0.6f},        {"equip", 0.4f, 1.2f, 0.4f, 0.6f},
    {"chest", 0.8f, 2.0f, 0.4f, 0.6f},    {"win", 1.0f, 2.5f, 0.45f, 0.6f},         {"fail", 0.4f, 1.5f, 0.35f, 0.5f},
    {"level_up", 0.5f, 1.5f, 0.4f, 0.6f}, {"launch", 2.0f, 3.5f, 0.45f, 0.6f},      {"portal", 0.8f, 2.0f, 0.35f, 0.5f},
    {"lava", 1.0f, 2.0f, 0.35f, 0.5f},    {"ice_crack", 0.2f, 1.0f, 0.4f, 0.6f},    {"music_", 10.0f, 16.0f, 0.2f, 0.23f},
};

// Returns the first entry whose prefix begins the name, or null when none does. If one prefix ever
// begins another, the longer one has to come first in the table.
const LengthCase* CaseFor(const std::string& name)
{
    for (const LengthCase& c : lengthCases)
        if (name.rfind(c.prefix, 0) == 0)
            return &c;
    return nullptr;
}

// Average absolute change between neighbouring samples, used as the measure of an ordinary step:
// 0, 0.1, 0 gives 0.1. It needs at least two samples, since it divides by the size minus one.
float MeanStep(const std::vector<float>& s)
{
    double sum = 0.0;
    for (size_t i = 1; i < s.size(); ++i)
        sum += std::fabs(s[i] - s[i - 1]);
    return float(sum / double(s.size() - 1));
}

TEST(SoundBank, EveryClipHasItsLengthLevelAndSilentEdges)
{
    EXPECT_GE(SoundBank::Names().size(), 40u);
    for (const std::string& name : SoundBank::Names()) {
        SCOPED_TRACE(name);
        const LengthCase* c = CaseFor(name);
        ASSERT_NE(c, nullptr) << "no expectation for this sound";
        auto clip = SoundBank::Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GE(clip->length(), c->minSeconds);
        EXPECT_LE(clip->length(), c->maxSeconds);
        const auto& s = clip->data();
        float peak = 0.0f;
        for (float v : s) {
            // Checked before the peak, because std::max would pass over a NaN and leave the peak
            // looking normal.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GE(peak, c->minPeak);
        EXPECT_LE(peak, c->maxPeak);
        // Music is spared the silent edges, as a fade would be heard at every repeat. Its seam may
        // be up to four average steps: with a mean step of 0.01 the limit is 0.0401.
        if (name.rfind("music_", 0) == 0) {
            // A loop: the jump from the last sample back to the first is an ordinary step.
            EXPECT_LT(std::fabs(s.back() - s.front()), 4.0f * MeanStep(s) + 1e-4f);
            EXPECT_EQ(SoundBank::Get(name), clip);  // cached: the same clip each time
        } else {
            EXPECT_LT(std::fabs(s.front()), 0.05f);
            EXPECT_LT(std::fabs(s.back()), 0.01f);
        }
    }
}

TEST(SoundBank, MusicIsQuieterThanEffectsAndEachPlanetHasItsOwn)
{
    const auto tracks = SoundBank::MusicTracks();
    ASSERT_EQ(tracks.size(), 6u);
    for (size_t i = 0; i < tracks.size(); ++i) {
        ASSERT_NE(tracks[i], nullptr);
        // Compares each pair once, and by samples rather than pointers, so two clips with the same
        // content fail.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(tracks[i]->data(), tracks[j]->data());
    }
    // Root mean square over the whole clip, which follows loudness better than the peak does: a
    // single loud sample hardly moves it.
    auto rms = [](const AudioClip& c) {
        double sum = 0.0;
        for (float v : c.data())
            sum += double(v) * v;
        return std::sqrt(sum / double(c.data().size()));
    };
    // The "win" sound alone is the yardstick for the effects.
    const double effects = rms(*SoundBank::Get("win"));
    for (const auto& track : tracks) {
        SCOPED_TRACE(track->name);
        EXPECT_LT(rms(*track), effects);
        EXPECT_GT(rms(*track), 0.02);  // quiet, but there
    }
    for (int planet = 1; planet <= 5; ++planet) {
        EXPECT_EQ(SoundBank::TwistClips(planet).size(), 2u);
        EXPECT_EQ(SoundBank::StepClips(planet).size(), 3u);
        EXPECT_NE(SoundBank::TwistClips(planet)[0]->data(), SoundBank::TwistClips(planet)[1]->data());
    }
    EXPECT_NE(SoundBank::TwistClips(4)[0]->data(), SoundBank::TwistClips(2)[0]->data());
    EXPECT_EQ(SoundBank::MedalClips().size(), 3u);
}

TEST(SoundBank, RecipesAreDeterministic)
{
    // Calls the recipes directly, since a clip cached by SoundBank would equal itself whatever the
    // recipe did.
    EXPECT_EQ(SoundRecipes::Twist(2, 0), SoundRecipes::Twist(2, 0));
    EXPECT_EQ(SoundRecipes::IceCrack(), SoundRecipes::IceCrack());
}

TEST(SoundBank, UnknownNamesGiveNullAndOneError)
{
    LogCapture log;
    EXPECT_EQ(SoundBank::Get("trumpet"), nullptr);
    EXPECT_EQ(SoundBank::Get("trumpet"), nullptr);
    EXPECT_EQ(log.Count("no sound named 'trumpet'"), 1);
    EXPECT_FALSE(SoundBank::Has("trumpet"));
    EXPECT_TRUE(SoundBank::Has("star"));
}

TEST(SoundBank, WritesPlayableWavFiles)
{
    support::TempDir dir;
    auto clip = SoundBank::Get("click");
    ASSERT_TRUE(SoundBank::WriteWav(*clip, dir.File("click.wav")).ok());
    std::ifstream in(dir.File("click.wav"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 44-byte header and two bytes for each mono sample, so 1000 samples make 2044 bytes.
    ASSERT_EQ(bytes.size(), 44u + clip->data().size() * 2);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    // Reads four bytes with the lowest first. The cast to uint8_t comes before widening because
    // char may be signed: 44100 is stored as 44 AC 00 00 in hex, and AC would otherwise turn
    // negative.
    auto u32 = [&bytes](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
               uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    // In a WAV header the sample rate stands at byte 24 and the size of the sample data at byte
    // 40.
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(40), clip->data().size() * 2);
    EXPECT_FALSE(SoundBank::WriteWav(*clip, dir.File("missing/folder/x.wav")).ok());
}

}  // namespace
