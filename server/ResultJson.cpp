// Shared result shapes; see ResultJson.h.
#include "server/ResultJson.h"

#include "server/Clock.h"

using nlohmann::json;

namespace ResultJson {
// Starts from an explicit object so that a player without records gets {} and not null. Records
// are keyed by name, with times written as ISO text and the public flag as the wire's permission
// word.
json UserData(const DataSnapshot& snapshot)
{
    json data = json::object();
    for (const auto& [key, record] : snapshot.records)
        data[key] =
            json{{wire::field::Value, record.value},
                 {wire::field::LastUpdated, Clock::FormatIso(record.updatedMs)},
                 {wire::field::Permission, std::string(record.isPublic ? wire::PermissionPublic : wire::PermissionPrivate)}};
    return data;
}

// Starts as an array for the same reason: no statistics gives []. The order of values is kept.
json Statistics(const std::vector<StatisticValue>& values)
{
    json list = json::array();
    for (const StatisticValue& v : values)
        list.push_back(
            json{{wire::field::StatisticName, v.name}, {wire::field::Value, v.value}, {wire::field::Version, v.version}});
    return list;
}

json Profile(const std::string& playFabId, const std::optional<std::string>& displayName, const ProfileView& view)
{
    json profile = {{wire::field::PlayerId, playFabId}};
    // The name needs both a request for it and a stored value; otherwise the field is left out,
    // not sent as null.
    if (view.displayName && displayName)
        profile[wire::field::DisplayName] = *displayName;
    // Accounts here have no avatar address; the field stays absent, as the service leaves it.
    return profile;
}

// Problems come back by two routes: malformed constraints through the reader, forbidden ones
// through error. Callers must check both before using the view, since a view is returned even when
// error was set.
std::optional<ProfileView> ReadProfileConstraints(RequestReader& reader, std::optional<ApiError>& error)
{
    const json* constraints = reader.Object(wire::field::ProfileConstraints);
    if (!constraints)
        return std::nullopt;
    ProfileView view;
    for (const auto& [name, value] : constraints->items()) {
        if (value.is_null())
            continue;
        if (!value.is_boolean()) {
            reader.Fail(wire::field::ProfileConstraints, name + " must be true or false.");
            return std::nullopt;
        }
        // False means the same as not sent, so a forbidden name is refused only when it is true.
        if (!value.get<bool>())
            continue;
        if (name == wire::field::ShowDisplayName)
            view.displayName = true;
        else if (name == wire::field::ShowAvatarUrl)
            view.avatarUrl = true;
        else
            error = ApiError::Make(wire::ErrorCode::RequestViewConstraintParamsNotAllowed,
                                   "Requested view constraint " + name + " is not allowed for this title");
    }
    return view;
}
}  // namespace ResultJson
