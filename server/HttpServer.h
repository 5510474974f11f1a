// The HTTP side: routes POST /Client/<Operation> through the Router, serves signed content
// links and a health check, answers X-ReportErrorAsSuccess, stamps X-RequestId, and logs one
// line per request (method, path, status, time; never headers or bodies).
#pragma once
#include "platform/core/Result.h"

#include <memory>
#include <string>

struct ServerContext;
class Router;
namespace httplib {
class Server;
}

class HttpServer {
public:
    // Far above the largest legitimate call (10 values of 300,000 bytes, JSON-escaped).
    static constexpr size_t MaxBodyBytes = 8 * 1024 * 1024;

    explicit HttpServer(ServerContext& ctx);
    ~HttpServer();

    // Binds host:port (0: any free port) and returns the port.
    Result<int> Bind(const std::string& host, int port);
    // Serves until Stop(); returns false when the socket failed.
    bool Run();
    void Stop();

private:
    void Wire();
    ServerContext& ctx;
    std::unique_ptr<Router> router;
    std::unique_ptr<httplib::Server> server;
};
