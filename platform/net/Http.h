// HTTP requests off the main thread, with results delivered on it (at the start of a frame,
// through Engine::Post). HTTPS verifies the server's certificate against the system's CAs.
// A request that cannot reach its server ends with `transportError` set, never with a throw.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method = "POST";
    // "http://127.0.0.1:8080/Client/GetUserData" or "https://titleid.example.com/Client/...".
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType = "application/json";
    float connectTimeoutSeconds = 5.0f;
    float timeoutSeconds = 15.0f;
};

struct HttpResponse {
    // 0 when the server was not reached.
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers;
    // Empty when a response arrived (whatever its status); otherwise why none did.
    std::string transportError;

    bool reached() const { return transportError.empty(); }
};

namespace Http {
// Sends on a worker thread; `done` runs on the main thread.
void Send(HttpRequest request, std::function<void(HttpResponse)> done);
// Sends and waits (worker threads, tools, tests).
HttpResponse SendBlocking(const HttpRequest& request);
// Requests sent and not yet delivered.
int InFlight();
// A CA bundle other than the system's (tests with a private CA).
void SetCaBundle(const std::string& path);

struct Url {
    std::string scheme;  // "http" or "https"
    std::string host;
    int port = 0;
    std::string path;  // starts with '/'
};
// Parses absolute http(s) addresses; false for anything else.
bool ParseUrl(const std::string& url, Url& out);
}  // namespace Http
