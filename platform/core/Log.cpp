// Log: stderr by default, test sinks when installed.
#include "platform/core/Log.h"

#include <cstdio>
#include <utility>

namespace {
// Delivers log lines to the registered sinks or, when there are none, to stderr. Info, Warning and
// Error funnel into Write, which reads one shared sink list; AddSink and RemoveSink edit that list
// by id. LogCapture keeps a sink registered for its own lifetime and searches the lines it has
// gathered.
struct Sink {
    int id;
    std::function<void(LogLevel, std::string_view)> fn;
};
std::vector<Sink>& Sinks()
{
    static std::vector<Sink> sinks;
    return sinks;
}
int nextSinkId = 1;
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view line)
{
    std::vector<Sink>& sinks = Sinks();
    if (!sinks.empty()) {
        // Copy: a sink may remove itself while we dispatch.
        std::vector<Sink> snapshot = sinks;
        // A sink removed by an earlier one in this loop still receives the current line.
        for (Sink& s : snapshot)
            s.fn(level, line);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A string_view need not end in a null character, so the precision argument bounds what is
    // printed.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}
void Info(std::string_view line) { Write(LogLevel::Info, line); }
void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Error(std::string_view line) { Write(LogLevel::Error, line); }

int AddSink(std::function<void(LogLevel, std::string_view)> sink)
{
    int id = nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}
void RemoveSink(int id)
{
    std::vector<Sink>& sinks = Sinks();
    for (size_t i = 0; i < sinks.size(); ++i) {
        if (sinks[i].id == id) {
            sinks.erase(sinks.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}
}  // namespace Log

LogCapture::LogCapture()
{
    // The lambda holds this object's address, so the destructor has to unregister it. The text is
    // copied because the view may not outlive the call.
    sinkId = Log::AddSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const
{
    for (const Line& l : lines)
        if (l.level == level && l.text.find(fragment) != std::string::npos)
            return true;
    return false;
}
int LogCapture::Count(std::string_view fragment) const
{
    int n = 0;
    for (const Line& l : lines)
        if (l.text.find(fragment) != std::string::npos)
            ++n;
    return n;
}
