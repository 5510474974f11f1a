// Typed, bounded reads of a request body's fields. Absent and null fields read as "not set"
// (the official SDK sends null for every unset optional); a field of the wrong type, too long,
// or required but missing records an InvalidParams error naming it. Unknown fields are ignored.
#pragma once
#include "server/ApiError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RequestReader {
public:
    explicit RequestReader(const nlohmann::json& body) : body(body) {}

    enum class Need { Optional, Required };

    std::optional<std::string> String(std::string_view name, size_t maxLength, Need need = Need::Optional);
    bool Bool(std::string_view name);
    std::optional<int64_t> Integer(std::string_view name, int64_t min, int64_t max, Need need = Need::Optional);
    std::optional<std::vector<std::string>> StringList(std::string_view name, size_t maxCount, size_t maxLength);
    // An object field, or null when absent; a non-object records an error.
    const nlohmann::json* Object(std::string_view name);
    const nlohmann::json* Array(std::string_view name, size_t maxCount, Need need = Need::Optional);

    void Fail(std::string_view field, const std::string& problem);
    bool ok() const { return !error.has_value(); }
    const ApiError& Error() const { return *error; }

private:
    const nlohmann::json* Find(std::string_view name) const;
    const nlohmann::json& body;
    std::optional<ApiError> error;
};

// Length of UTF-8 text in code points (display names count characters, not bytes);
// nullopt when the text is not valid UTF-8.
std::optional<size_t> Utf8Length(const std::string& text);
