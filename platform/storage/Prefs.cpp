// Prefs: a JSON object of {"key": number or string}, loaded lazily, written on every change.
#include "platform/storage/Prefs.h"

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace {
// Keeps preferences as one JSON object in memory, read from prefs.json on first use and written
// back whole after a change. Getters and setters alike go through Values(), which loads the file
// when nothing is cached or when the data folder differs from the one the cache came from. Setters
// then call Persist(), so the file follows memory. Reload only drops the cache, and the next
// access reads again.
struct Store {
    std::optional<nlohmann::json> values;
    std::string folder;
};
Store& TheStore()
{
    static Store store;
    return store;
}
std::string FilePath() { return DataFolder::Path() + "/prefs.json"; }

nlohmann::json& Values()
{
    Store& s = TheStore();
    if (s.values && s.folder == DataFolder::Path())
        return *s.values;
    s.folder = DataFolder::Path();
    // An empty object is in place before the file is touched, so each early return below hands out
    // a usable object and a failed read is not retried on every access.
    s.values = nlohmann::json::object();
    const std::string path = FilePath();
    if (!FileIO::Exists(path))
        return *s.values;
    Result<std::string> text = FileIO::ReadText(path);
    if (!text) {
        Log::Error("preferences: " + text.error());
        return *s.values;
    }
    // With exceptions turned off, malformed text yields a discarded value, which is not an object,
    // so it takes the same branch as valid JSON of another kind, such as an array.
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        // Keep the unreadable file for inspection rather than overwrite it silently.
        Result<std::string> aside = FileIO::MoveAside(path, "corrupt");
        Log::Error("preferences: " + path + " is not a JSON object; moved aside to " + (aside ? *aside : aside.error()) +
                   ", starting from defaults");
        return *s.values;
    }
    s.values = std::move(parsed);
    return *s.values;
}

// A failed write is only logged: the new value stays in memory and goes out with the next write
// that succeeds.
void Persist()
{
    Result<void> written = FileIO::WriteAtomically(FilePath(), Values().dump(2) + "\n");
    if (!written)
        Log::Error("preferences: " + written.error());
}

template <typename T>
void Set(const std::string& key, const T& value)
{
    nlohmann::json& values = Values();
    auto it = values.find(key);
    // Storing an equal value again returns here without touching the disk.
    if (it != values.end() && *it == nlohmann::json(value))
        return;
    values[key] = value;
    Persist();
}
}  // namespace

namespace Prefs {
int GetInt(const std::string& key, int fallback)
{
    const nlohmann::json& values = Values();
    auto it = values.find(key);
    return it != values.end() && it->is_number_integer() ? it->get<int>() : fallback;
}
float GetFloat(const std::string& key, float fallback)
{
    const nlohmann::json& values = Values();
    auto it = values.find(key);
    // Accepts integers as well as floats, whereas GetInt returns its fallback for a value stored
    // as a float.
    return it != values.end() && it->is_number() ? it->get<float>() : fallback;
}
std::string GetString(const std::string& key, const std::string& fallback)
{
    const nlohmann::json& values = Values();
    auto it = values.find(key);
    return it != values.end() && it->is_string() ? it->get<std::string>() : fallback;
}
bool HasKey(const std::string& key) { return Values().contains(key); }
void SetInt(const std::string& key, int value) { Set(key, value); }
void SetFloat(const std::string& key, float value) { Set(key, value); }
void SetString(const std::string& key, const std::string& value) { Set(key, value); }
void DeleteKey(const std::string& key)
{
    if (Values().erase(key) > 0)
        Persist();
}
void DeleteAll()
{
    Values() = nlohmann::json::object();
    Persist();
}
void Reload() { TheStore().values.reset(); }
}  // namespace Prefs
