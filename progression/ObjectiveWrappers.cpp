// JSON forms of the objective lists and the unlocked items for the cloud copy; see
// ObjectiveWrappers.h and UnlockedItems.h.
#include "progression/ObjectiveWrappers.h"
#include "progression/UnlockedItems.h"

#include <limits>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Common first step for both objective lists. On success "objectives" is known to exist and to be
// an array, so callers can use at() without it throwing. `what` prefixes the error text to tell
// which list was bad.
Result<json> ParseObject(const std::string& text, const char* what)
{
    // The last argument turns exceptions off: malformed text yields a discarded value, tested
    // next, instead of a throw.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded())
        return Error{std::string(what) + ": not valid JSON"};
    if (!root.is_object() || !root.contains("objectives") || !root.at("objectives").is_array())
        return Error{std::string(what) + ": expected an object with an \"objectives\" array"};
    return root;
}

bool IsInt32(const json& value)
{
    // A number written with a fraction, such as 1.0, is refused even when its value is whole.
    if (!value.is_number_integer())
        return false;
    // Unsigned values are compared before any signed conversion. Read as int64_t,
    // 18446744073709551615 would turn into -1 and pass the range test below.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    const int64_t v = value.get<int64_t>();
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Names come from save files too; bytes that are not UTF-8 are replaced rather than thrown on.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string Objectives::ToJson() const
{
    // Created as an array explicitly so that an empty list is written as []. A default json value
    // would be written as null, which FromJson rejects.
    json list = json::array();
    for (const ObjectiveStruct& entry : objectives)
        list.push_back(json{{"key", entry.key}, {"currentValue", entry.currentValue}});
    return Dump(json{{"objectives", list}});
}

Result<Objectives> Objectives::FromJson(const std::string& text)
{
    Result<json> root = ParseObject(text, "Objectives");
    if (!root)
        return root.TakeError();
    Objectives parsed;
    const json& list = root->at("objectives");
    // The first bad entry ends the parse with an error naming its index, so a caller never
    // receives a partly filled list. Extra members in an entry are ignored.
    for (size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const std::string place = "Objectives: objectives[" + std::to_string(i) + "]";
        if (!entry.is_object() || !entry.contains("key") || !entry.contains("currentValue"))
            return Error{place + ": expected {\"key\", \"currentValue\"}"};
        // The range is checked before get<int>, which would narrow a larger number without
        // complaint.
        if (!IsInt32(entry.at("key")) || !IsInt32(entry.at("currentValue")))
            return Error{place + ": key and currentValue must be 32-bit integers"};
        parsed.objectives.push_back(ObjectiveStruct{entry.at("key").get<int>(), entry.at("currentValue").get<int>()});
    }
    return parsed;
}

std::string UnlockedObjectivesData::ToJson() const { return Dump(json{{"objectives", objectives}}); }

Result<UnlockedObjectivesData> UnlockedObjectivesData::FromJson(const std::string& text)
{
    // Errors carry the name the cloud uses for this list, not the name of the type.
    Result<json> root = ParseObject(text, "CompletedObjectives");
    if (!root)
        return root.TakeError();
    UnlockedObjectivesData parsed;
    const json& list = root->at("objectives");
    for (size_t i = 0; i < list.size(); ++i) {
        // Tested first because get<std::string> throws on a value of another type.
        if (!list[i].is_string())
            return Error{"CompletedObjectives: objectives[" + std::to_string(i) + "] must be a string"};
        parsed.objectives.push_back(list[i].get<std::string>());
    }
    return parsed;
}

std::string UnlockedItems::ToJson() const { return Dump(json{{"items", items}}); }

Result<UnlockedItems> UnlockedItems::FromJson(const std::string& text)
{
    // ParseObject cannot be used here, since it insists on a member called "objectives" and this
    // list sits under "items". The steps are otherwise the same.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded())
        return Error{"UnlockedItems: not valid JSON"};
    if (!root.is_object() || !root.contains("items") || !root.at("items").is_array())
        return Error{"UnlockedItems: expected an object with an \"items\" array"};
    UnlockedItems parsed;
    const json& list = root.at("items");
    for (size_t i = 0; i < list.size(); ++i) {
        // One entry of the wrong type rejects the whole text; the items read before it are
        // dropped.
        if (!list[i].is_string())
            return Error{"UnlockedItems: items[" + std::to_string(i) + "] must be a string"};
        parsed.items.push_back(list[i].get<std::string>());
    }
    return parsed;
}
