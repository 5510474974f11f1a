// Shared result shapes; see ResultJson.h.
#include "server/ResultJson.h"

#include "server/Clock.h"

using nlohmann::json;

namespace ResultJson {
json UserData(const DataSnapshot& snapshot)
{
    json data = json::object();
    for (const auto& [key, record] : snapshot.records)
        data[key] = json{{"Value", record.value},
                         {"LastUpdated", Clock::FormatIso(record.updatedMs)},
                         {"Permission", std::string(record.isPublic ? wire::PermissionPublic : wire::PermissionPrivate)}};
    return data;
}

json Statistics(const std::vector<StatisticValue>& values)
{
    json list = json::array();
    for (const StatisticValue& v : values)
        list.push_back(json{{"StatisticName", v.name}, {"Value", v.value}, {"Version", v.version}});
    return list;
}

json Profile(const std::string& playFabId, const std::optional<std::string>& displayName, const ProfileView& view)
{
    json profile = {{"PlayerId", playFabId}};
    if (view.displayName && displayName)
        profile["DisplayName"] = *displayName;
    // Accounts here have no avatar address; the field stays absent, as the service leaves it.
    return profile;
}

std::optional<ProfileView> ReadProfileConstraints(RequestReader& reader, std::optional<ApiError>& error)
{
    const json* constraints = reader.Object("ProfileConstraints");
    if (!constraints)
        return std::nullopt;
    ProfileView view;
    for (const auto& [name, value] : constraints->items()) {
        if (value.is_null())
            continue;
        if (!value.is_boolean()) {
            reader.Fail("ProfileConstraints", name + " must be true or false.");
            return std::nullopt;
        }
        if (!value.get<bool>())
            continue;
        if (name == "ShowDisplayName")
            view.displayName = true;
        else if (name == "ShowAvatarUrl")
            view.avatarUrl = true;
        else
            error = ApiError::Make(wire::ErrorCode::RequestViewConstraintParamsNotAllowed,
                                   "Requested view constraint " + name + " is not allowed for this title");
    }
    return view;
}
}  // namespace ResultJson
