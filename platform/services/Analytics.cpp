// Analytics: JSON lines, appended and flushed per event so a crash loses at most the event
// being written.
#include "platform/services/Analytics.h"

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Time.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {
std::string& OverridePath()
{
    static std::string path;
    return path;
}
}  // namespace

namespace Analytics {
void SetFile(const std::string& path) { OverridePath() = path; }

std::string FilePath() { return OverridePath().empty() ? DataFolder::Path() + "/analytics.jsonl" : OverridePath(); }

void CustomEvent(const std::string& name, const AnalyticsParams& values)
{
    nlohmann::ordered_json line;
    line["time"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    line["realtime"] = Time::realtimeSinceStartup;
    line["event"] = name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // No structured binding here: clang 14 (the web build) cannot capture one in a lambda.
    for (const auto& entry : values) {
        const std::string& key = entry.first;
        std::visit([&params, &key](const auto& v) { params[key] = v; }, entry.second);
    }
    line["values"] = params;
    const std::string text = line.dump() + "\n";
    std::FILE* f = std::fopen(FilePath().c_str(), "ab");
    if (f == nullptr) {
        // Analytics never stops the game.
        Log::Warning("analytics: cannot open " + FilePath());
        return;
    }
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}
}  // namespace Analytics
