// The HTTP side: routes POST /Client/<Operation> through the Router, serves signed content
// links, a health check and (optionally) the web build's files, answers X-ReportErrorAsSuccess
// and the CORS preflight, stamps X-RequestId, and logs one line per request (time, request id,
// client address, method, path, status, latency; never headers, queries or bodies).
//
// Connections are event driven (Boost.Beast over Asio): a connection holds a thread only while
// its request runs, so slow or idle clients cost a socket and a timer, never a worker. Every
// request has a deadline for its header and one for its body, bodies are capped after any
// Content-Encoding is undone, and the number of connections is capped in all and per address.
// Plain HTTP, or HTTPS with a certificate and key (OpenSSL).
#pragma once
#include "platform/core/Result.h"

#include <memory>
#include <string>

struct ServerContext;

struct HttpOptions {
    std::string staticFolder;  // empty: no static files
    std::string tlsCertPath;   // both empty: plain HTTP
    std::string tlsKeyPath;
};

class HttpServer {
public:
    // Fails when the static folder is missing or the certificate and key cannot be used.
    static Result<std::unique_ptr<HttpServer>> Create(ServerContext& ctx, const HttpOptions& options);
    ~HttpServer();

    // Binds host:port (0: any free port) and returns the port.
    Result<int> Bind(const std::string& host, int port);
    // Serves until Stop() has drained the requests under way; returns false when the socket failed.
    bool Run();
    // Safe from any thread: stops accepting, closes idle connections, lets running requests end.
    void Stop();

    struct Impl;

private:
    explicit HttpServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};
