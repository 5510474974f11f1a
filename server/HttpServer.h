// The HTTP side: routes POST /Client/<Operation> through the Router, serves signed content
// links, a health check and (optionally) the web build's files, answers X-ReportErrorAsSuccess
// and the CORS preflight, stamps X-RequestId, and logs one line per request (method, path,
// status, time; never headers or bodies). Plain HTTP, or HTTPS with a certificate and key.
#pragma once
#include "platform/core/Result.h"
#include "server/Cors.h"
#include "server/StaticFiles.h"

#include <memory>
#include <string>

struct ServerContext;
class Router;
namespace httplib {
class Server;
}

struct HttpOptions {
    std::string staticFolder; // empty: no static files
    std::string tlsCertPath;  // both empty: plain HTTP
    std::string tlsKeyPath;
};

class HttpServer {
public:
    // Far above the largest legitimate call (10 values of 300,000 bytes, JSON-escaped).
    static constexpr size_t MaxBodyBytes = 8 * 1024 * 1024;

    // Fails when the static folder is missing or the certificate and key cannot be used.
    static Result<std::unique_ptr<HttpServer>> Create(ServerContext& ctx, const HttpOptions& options);
    ~HttpServer();

    // Binds host:port (0: any free port) and returns the port.
    Result<int> Bind(const std::string& host, int port);
    // Serves until Stop(); returns false when the socket failed.
    bool Run();
    void Stop();

private:
    HttpServer(ServerContext& ctx, std::unique_ptr<httplib::Server> server, std::unique_ptr<StaticFiles> files);
    void Wire();
    ServerContext& ctx;
    std::unique_ptr<StaticFiles> files;
    Cors cors;
    std::string scheme;
    std::unique_ptr<Router> router;
    std::unique_ptr<httplib::Server> server;
};
