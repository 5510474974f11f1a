// A failed backend call as the game sees it: the service's error envelope read into one object,
// or a synthetic ServiceUnavailable (1123) when no readable answer arrived at all.
#pragma once
#include "platform/cloud/Wire.h"

#include <map>
#include <string>
#include <vector>

struct PlayFabError {
    int httpCode = 0;        // the envelope's "code" (the HTTP status the service meant)
    std::string httpStatus;  // "BadRequest", "Unauthorized", ...
    wire::ErrorCode error = wire::ErrorCode::ServiceUnavailable;
    std::string errorName;  // the service's name for the code
    std::string errorMessage;
    std::map<std::string, std::vector<std::string>> errorDetails;
    std::string requestId;  // X-requestId of the answer, when there was one
    int retryAfterSeconds = 0;

    int code() const { return static_cast<int>(error); }
    // Several lines for the log: name, code, message and every detail. Never holds tickets.
    std::string GenerateErrorReport() const;

    // Transport failures (no answer, time-out, an answer that is not the service's JSON).
    static PlayFabError ServiceUnavailable(const std::string& why);
    // Failures the client finds before sending (no session, invalid request).
    static PlayFabError Client(wire::ErrorCode code, const std::string& message);
};
