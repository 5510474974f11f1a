// The error object's report and the synthetic errors; see PlayFabError.h.
#include "platform/cloud/PlayFabError.h"

// Builds the error objects that carry failures and turns them into log text. Both factories fill
// code, name and message, but only ServiceUnavailable sets an HTTP status, so a Client error
// prints without the [HTTP ...] part.
std::string PlayFabError::GenerateErrorReport() const
{
    std::string report = errorName + " (" + std::to_string(code()) + "): " + errorMessage;
    if (httpCode != 0)
        report += " [HTTP " + std::to_string(httpCode) + (httpStatus.empty() ? "" : " " + httpStatus) + "]";
    if (!requestId.empty())
        report += " request " + requestId;
    // One line per problem, in field-name order because the map is sorted; a field with an empty
    // problem list adds nothing.
    for (const auto& [field, problems] : errorDetails)
        for (const std::string& problem : problems)
            report += "\n" + field + ": " + problem;
    return report;
}

PlayFabError PlayFabError::ServiceUnavailable(const std::string& why)
{
    PlayFabError error;
    error.httpCode = 503;
    error.httpStatus = "ServiceUnavailable";
    error.error = wire::ErrorCode::ServiceUnavailable;
    error.errorName = std::string(wire::ErrorName(error.error));
    error.errorMessage = why;
    return error;
}

PlayFabError PlayFabError::Client(wire::ErrorCode code, const std::string& message)
{
    PlayFabError error;
    error.error = code;
    error.errorName = std::string(wire::ErrorName(code));
    error.errorMessage = message;
    return error;
}
