// JSON forms of stored records shared by several calls: user data records, statistic values,
// player profiles (only the fields a ProfileConstraints asked for) and login info payloads.
#pragma once
#include "server/ApiError.h"
#include "server/PlayerDataStore.h"
#include "server/RequestReader.h"
#include "server/StatisticStore.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

struct ProfileView {
    bool displayName = false;
    bool avatarUrl = false;
};

namespace ResultJson {
nlohmann::json UserData(const DataSnapshot& snapshot);
nlohmann::json Statistics(const std::vector<StatisticValue>& values);
nlohmann::json Profile(const std::string& playFabId, const std::optional<std::string>& displayName, const ProfileView& view);
// nullopt: no ProfileConstraints sent. Asking for a field other players may not see fails
// with RequestViewConstraintParamsNotAllowed, as on a title with the default profile options.
std::optional<ProfileView> ReadProfileConstraints(RequestReader& reader, std::optional<ApiError>& error);
}  // namespace ResultJson
