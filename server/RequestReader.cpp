// Request field checks; see RequestReader.h.
#include "server/RequestReader.h"

using nlohmann::json;

// The one place where a null field is made to look absent, so the typed readers need no null case.
// The pointer leads into body and lasts only as long as it does.
const json* RequestReader::Find(std::string_view name) const
{
    auto found = body.find(name);
    if (found == body.end() || found->is_null())
        return nullptr;
    return &*found;
}

// The first problem creates the error and later ones are added to its details, so one answer can
// name several bad fields. Handlers may call it too, for checks of their own.
void RequestReader::Fail(std::string_view field, const std::string& problem)
{
    if (!error)
        error = ApiError::Field(field, problem);
    else
        error->details[std::string(field)].push_back(problem);
}

// nullopt means either absent or refused; ok() tells the two apart.
std::optional<std::string> RequestReader::String(std::string_view name, size_t maxLength, Need need)
{
    const json* value = Find(name);
    if (!value) {
        if (need == Need::Required)
            Fail(name, "The " + std::string(name) + " field is required.");
        return std::nullopt;
    }
    if (!value->is_string()) {
        Fail(name, std::string(name) + " must be a string.");
        return std::nullopt;
    }
    // A reference, so an overlong text is refused before it is copied.
    const std::string& text = value->get_ref<const std::string&>();
    if (text.size() > maxLength) {
        Fail(name, std::string(name) + " must be at most " + std::to_string(maxLength) + " characters.");
        return std::nullopt;
    }
    // An empty string counts as missing only for a required field. An optional one comes back as
    // an empty string, distinct from nullopt, so a caller can tell "set to nothing" from "not
    // sent".
    if (need == Need::Required && text.empty()) {
        Fail(name, "The " + std::string(name) + " field is required.");
        return std::nullopt;
    }
    return text;
}

// Absent, null and wrongly typed all read as false; just the last records an error, so check ok()
// before acting on the value.
bool RequestReader::Bool(std::string_view name)
{
    const json* value = Find(name);
    if (!value)
        return false;
    if (!value->is_boolean()) {
        Fail(name, std::string(name) + " must be true or false.");
        return false;
    }
    return value->get<bool>();
}

std::optional<int64_t> RequestReader::Integer(std::string_view name, int64_t min, int64_t max, Need need)
{
    const json* value = Find(name);
    if (!value) {
        if (need == Need::Required)
            Fail(name, "The " + std::string(name) + " field is required.");
        return std::nullopt;
    }
    int64_t number = 0;
    if (value->is_number_integer())
        number = value->get<int64_t>();
    else if (value->is_number_unsigned() && value->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX))
        number = static_cast<int64_t>(value->get<uint64_t>());
    else {
        Fail(name, std::string(name) + " must be an integer.");
        return std::nullopt;
    }
    // Both bounds are inclusive: with 1 and 100, 100 passes and 101 is refused.
    if (number < min || number > max) {
        Fail(name, std::string(name) + " must be between " + std::to_string(min) + " and " + std::to_string(max) + ".");
        return std::nullopt;
    }
    return number;
}

// All or nothing: the first bad entry ends the read, and no partial list is returned. An empty
// list is a valid value and differs from nullopt.
std::optional<std::vector<std::string>> RequestReader::StringList(std::string_view name, size_t maxCount, size_t maxLength)
{
    // Array checks the type and count first, so the loop below is bounded by maxCount. Its default
    // need is Optional, so an absent list records no error.
    const json* value = Array(name, maxCount);
    if (!value)
        return std::nullopt;
    std::vector<std::string> list;
    for (const json& item : *value) {
        // A null entry is refused here, unlike a null field, because Find looks only at the field
        // itself.
        if (!item.is_string() || item.get_ref<const std::string&>().size() > maxLength) {
            Fail(name, std::string(name) + " entries must be strings of at most " + std::to_string(maxLength) + " characters.");
            return std::nullopt;
        }
        list.push_back(item.get<std::string>());
    }
    return list;
}

const json* RequestReader::Object(std::string_view name)
{
    const json* value = Find(name);
    if (value && !value->is_object()) {
        Fail(name, std::string(name) + " must be an object.");
        return nullptr;
    }
    return value;
}

// As with Object, null covers both absent and refused. The entries are not looked at; their types
// are for the caller to check.
const json* RequestReader::Array(std::string_view name, size_t maxCount, Need need)
{
    const json* value = Find(name);
    if (!value) {
        if (need == Need::Required)
            Fail(name, "The " + std::string(name) + " field is required.");
        return nullptr;
    }
    if (!value->is_array()) {
        Fail(name, std::string(name) + " must be a list.");
        return nullptr;
    }
    if (value->size() > maxCount) {
        Fail(name, std::string(name) + " may hold at most " + std::to_string(maxCount) + " entries.");
        return nullptr;
    }
    return value;
}

std::optional<size_t> Utf8Length(const std::string& text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes, and 9 marks a byte that
        // cannot start a character. 0xC3 shifted right by 5 is 6, so one more byte follows: "é"
        // (C3 A9) takes two bytes and counts once.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        // Refuses a character cut off by the end of the text, which also keeps the loop below
        // inside the string.
        if (extra == 9 || i + extra >= text.size())
            return std::nullopt;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return std::nullopt;
        i += extra + 1;
        ++count;
    }
    return count;
}
