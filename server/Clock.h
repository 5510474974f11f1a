// Wall-clock time for the server: milliseconds since the Unix epoch, and the ISO-8601 UTC form
// the service's clients parse ("2026-02-01T09:15:00.000Z").
#pragma once
#include <cstdint>
#include <string>

namespace Clock {
int64_t NowMs();
std::string FormatIso(int64_t ms);
// The service's "never" for a previous login: DateTime.MinValue.
inline constexpr const char* MinDateTime = "0001-01-01T00:00:00Z";
}  // namespace Clock
