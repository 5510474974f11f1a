// Typed, bounded reads of a request body's fields. Absent and null fields read as "not set"
// (the official SDK sends null for every unset optional); a field of the wrong type, too long,
// or required but missing records an InvalidParams error naming it. Unknown fields are ignored.
#pragma once
#include "server/ApiError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RequestReader {
public:
    explicit RequestReader(const nlohmann::json& body) : body(body) {}

    enum class Need { Optional, Required };

    std::optional<std::string> String(const char* name, size_t maxLength, Need need = Need::Optional);
    bool Bool(const char* name);
    std::optional<int64_t> Integer(const char* name, int64_t min, int64_t max, Need need = Need::Optional);
    std::optional<std::vector<std::string>> StringList(const char* name, size_t maxCount, size_t maxLength);
    // An object field, or null when absent; a non-object records an error.
    const nlohmann::json* Object(const char* name);
    const nlohmann::json* Array(const char* name, size_t maxCount, Need need = Need::Optional);

    void Fail(const std::string& field, const std::string& problem);
    bool ok() const { return !error.has_value(); }
    const ApiError& Error() const { return *error; }

private:
    const nlohmann::json* Find(const char* name) const;
    const nlohmann::json& body;
    std::optional<ApiError> error;
};

// Length of UTF-8 text in code points (display names count characters, not bytes);
// nullopt when the text is not valid UTF-8.
std::optional<size_t> Utf8Length(const std::string& text);
