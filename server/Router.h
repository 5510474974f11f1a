// The common path of every Client call: known operation, JSON content type, session ticket
// (for all but the logins), a JSON object body; then the operation's handler, whose Reply
// becomes the service's success or error envelope. Third-party exceptions stop here.
#pragma once
#include "server/ApiError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

struct ServerContext;

struct Call {
    const nlohmann::json& body;
    std::string playFabId;  // the caller; empty for the login calls
    int64_t nowMs = 0;
    std::string clientAddress;
};

struct HttpRequestView {
    std::string_view operation;
    std::string_view contentType;
    std::string_view ticket;
    const std::string& body;
    std::string_view clientAddress;
};

struct HttpAnswer {
    int status = 200;
    nlohmann::json body;
    int retryAfterSeconds = 0;  // a throttled call: also sent as Retry-After
};

class Router {
public:
    using Handler = std::function<Reply(const Call&)>;
    enum class Auth { Anonymous, Session };

    explicit Router(ServerContext& ctx) : ctx(ctx) {}
    void Add(std::string_view operation, Auth auth, Handler handler);
    HttpAnswer Handle(const HttpRequestView& request);

private:
    struct Route {
        Auth auth;
        Handler handler;
    };
    ServerContext& ctx;
    std::map<std::string, Route, std::less<>> routes;
};

HttpAnswer ErrorAnswer(const ApiError& error);
