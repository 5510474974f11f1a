// Diagnostic lines, warnings and errors, written to stderr and to any sink a test installs.
// Main thread only: the sinks are not locked.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);

// While any sink is installed, lines go to the sinks only (tests capture expected errors
// instead of printing them). Returns an id for RemoveSink.
int AddSink(std::function<void(LogLevel, std::string_view)> sink);
void RemoveSink(int id);
}  // namespace Log

// Captures every line written while it lives: `LogCapture log; ...; EXPECT_TRUE(log.Contains("x"))`.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines.clear(); }

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

private:
    int sinkId = 0;
};

// A caller's mistake: logged loudly as an error, then the operation returns.
#define CHECK_OR_RETURN(condition, message)                                                                                      \
    do {                                                                                                                         \
        if (!(condition)) {                                                                                                      \
            Log::Error(message);                                                                                                 \
            return;                                                                                                              \
        }                                                                                                                        \
    } while (false)

#define CHECK_OR_RETURN_VALUE(condition, message, value)                                                                         \
    do {                                                                                                                         \
        if (!(condition)) {                                                                                                      \
            Log::Error(message);                                                                                                 \
            return value;                                                                                                        \
        }                                                                                                                        \
    } while (false)
