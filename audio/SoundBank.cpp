// SoundBank: names to recipes, the cache, and WAV export.
#include "audio/SoundBank.h"

#include "audio/SoundRecipes.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace {

// Maps sound names to synthesis functions and hands out the resulting clips. Get looks in the
// cache first, then in the recipe table, and builds an immediate or a deferred clip as the entry
// asks. The list functions compose names and go through Get, so they share its cache. Names and
// Has read the table alone and synthesize nothing. ExportAll walks Names, fetches each clip and
// passes it to WriteWav.
struct Entry {
    std::function<Synth::Buffer()> make;
    bool loop = false;
    // Made when first played: the music tracks take most of a second together, and a start
    // plays one of them at most.
    bool deferred = false;
};

// Built once, on the first call, and constant from then on, which is why Has and Names can read it
// without taking cacheMutex.
const std::map<std::string, Entry>& Recipes()
{
    static const std::map<std::string, Entry> recipes = [] {
        std::map<std::string, Entry> r;
        r["click"] = {SoundRecipes::Click};
        r["swipe"] = {SoundRecipes::Swipe};
        r["planet_cycle"] = {SoundRecipes::PlanetCycle};
        r["star"] = {SoundRecipes::Star};
        r["medal_bronze"] = {[] { return SoundRecipes::Medal(0); }};
        r["medal_silver"] = {[] { return SoundRecipes::Medal(1); }};
        r["medal_gold"] = {[] { return SoundRecipes::Medal(2); }};
        r["medal"] = {[] { return SoundRecipes::Medal(1); }};
        r["equip"] = {SoundRecipes::EquipShip};
        r["equip_ship"] = {SoundRecipes::EquipShip};
        r["equip_suit"] = {SoundRecipes::EquipSuit};
        r["chest"] = {SoundRecipes::Chest};
        r["win"] = {SoundRecipes::Win};
        r["fail"] = {SoundRecipes::Fail};
        r["level_up"] = {SoundRecipes::LevelUp};
        r["tick"] = {SoundRecipes::Tick};
        r["launch"] = {SoundRecipes::Launch};
        r["portal"] = {SoundRecipes::Portal};
        r["lava"] = {SoundRecipes::Lava};
        r["ice_crack"] = {SoundRecipes::IceCrack};
        // Names count variants from 1. Twist counts from 0 and Step from 1, hence v - 1 in one and
        // v in the other: "twist_lava_2" calls Twist(4, 1), "step_lava_2" calls Step(4, 2).
        for (int p = 1; p <= SoundRecipes::planetCount; ++p) {
            const std::string planet = SoundRecipes::PlanetName(p);
            for (int v = 1; v <= 2; ++v)
                r["twist_" + planet + "_" + std::to_string(v)] = {[p, v] { return SoundRecipes::Twist(p, v - 1); }};
            for (int v = 1; v <= 3; ++v)
                r["step_" + planet + "_" + std::to_string(v)] = {[p, v] { return SoundRecipes::Step(p, v); }};
        }
        for (int p = 0; p <= SoundRecipes::planetCount; ++p)
            r[std::string("music_") + SoundRecipes::PlanetName(p)] = {[p] { return SoundRecipes::Music(p); }, true, true};
        return r;
    }();
    return recipes;
}

// Guards the cache and the set of names already reported as unknown.
std::mutex cacheMutex;
std::map<std::string, std::shared_ptr<AudioClip>>& Cache()
{
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

// Writes the low byte first, as WAV requires, whatever the byte order of the machine: 0x1234 goes
// out as 34 12.
void Put16(std::ofstream& out, uint16_t v)
{
    const char b[2] = {char(v & 0xff), char(v >> 8)};
    out.write(b, 2);
}

void Put32(std::ofstream& out, uint32_t v)
{
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    out.write(b, 4);
}

// Twists and steps exist for planets 1 and up only, so 0 is clamped to the moon instead of asking
// for a "menu" name the table lacks.
std::string PlanetPrefix(const char* kind, int planet)
{
    return std::string(kind) + "_" + SoundRecipes::PlanetName(std::clamp(planet, 1, SoundRecipes::planetCount)) + "_";
}

}  // namespace

namespace SoundBank {

// The lock is held through synthesis too: a second thread asking for the same name waits and then
// finds the clip in the cache, rather than making it twice. Code run from here must not call Get
// again, since the mutex is not recursive.
std::shared_ptr<AudioClip> Get(const std::string& name)
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    const auto& recipes = Recipes();
    auto recipe = recipes.find(name);
    if (recipe == recipes.end()) {
        static std::set<std::string> reported;
        if (reported.insert(name).second)
            Log::Error("SoundBank: no sound named '" + name + "'");
        return nullptr;
    }
    const Entry& entry = recipe->second;
    // A deferred clip receives the function itself; the other branch calls it now, so the first
    // request for an effect pays for its synthesis.
    auto clip = entry.deferred ? AudioClip::Deferred(name, entry.make, 1, Synth::sampleRate)
                               : AudioClip::FromSamples(name, entry.make(), 1, Synth::sampleRate);
    cache[name] = clip;
    return clip;
}

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, entry] : Recipes())
            n.push_back(name);
        return n;
    }();
    return names;
}

bool Has(const std::string& name) { return Recipes().count(name) != 0; }

std::vector<std::shared_ptr<AudioClip>> TwistClips(int planet)
{
    return {Get(PlanetPrefix("twist", planet) + "1"), Get(PlanetPrefix("twist", planet) + "2")};
}

std::vector<std::shared_ptr<AudioClip>> StepClips(int planet)
{
    return {Get(PlanetPrefix("step", planet) + "1"), Get(PlanetPrefix("step", planet) + "2"),
            Get(PlanetPrefix("step", planet) + "3")};
}

std::vector<std::shared_ptr<AudioClip>> MusicTracks()
{
    std::vector<std::shared_ptr<AudioClip>> tracks;
    for (int p = 0; p <= SoundRecipes::planetCount; ++p)
        tracks.push_back(Get(std::string("music_") + SoundRecipes::PlanetName(p)));
    return tracks;
}

std::vector<std::shared_ptr<AudioClip>> MedalClips() { return {Get("medal_bronze"), Get("medal_silver"), Get("medal_gold")}; }

Result<void> WriteWav(const AudioClip& clip, const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return Error{"cannot write " + path};
    const uint32_t channels = uint32_t(clip.channels());
    const uint32_t rate = uint32_t(clip.frequency());
    // Two bytes for each float in data(). 1000 samples give 2000 data bytes and a RIFF size of
    // 2036, which counts the 44-byte header less its first 8 bytes.
    const uint32_t dataBytes = uint32_t(clip.data().size() * 2);
    out.write("RIFF", 4);
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, uint16_t(channels));
    Put32(out, rate);
    Put32(out, rate * channels * 2);
    Put16(out, uint16_t(channels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (float s : clip.data()) {
        // Without the clamp a sample of 1.5 would become 49151, wrap in 16 bits to -16385 and be
        // heard as a crack.
        const float c = std::clamp(s, -1.0f, 1.0f);
        Put16(out, uint16_t(int16_t(std::lround(c * 32767.0f))));
    }
    // Stream errors stick, so one test after the loop catches a failure reported by any write
    // above.
    if (!out)
        return Error{"cannot write " + path};
    return Ok();
}

// Stops at the first failure and leaves the files already written. The folder must exist, as
// opening a file does not create directories.
Result<void> ExportAll(const std::string& folder)
{
    for (const std::string& name : Names()) {
        auto clip = Get(name);
        if (clip == nullptr)
            return Error{"no clip " + name};
        auto written = WriteWav(*clip, folder + "/" + name + ".wav");
        if (!written)
            return written;
    }
    return Ok();
}

}  // namespace SoundBank
