// Analytics: fire-and-forget custom events with named values, appended as JSON lines to
// "analytics.jsonl" in the data folder (one object per line: time, event, values).
#pragma once
#include <map>
#include <string>
#include <variant>

using AnalyticsValue = std::variant<int, float, bool, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

namespace Analytics {
void CustomEvent(const std::string& name, const AnalyticsParams& values = {});
// Where events go: "" (the default) means the data folder's "analytics.jsonl".
void SetFile(const std::string& path);
std::string FilePath();
}  // namespace Analytics
