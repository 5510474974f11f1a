// Test support: a loopback socket that either never answers (accepts and stays silent) or
// answers every connection with one fixed HTTP response, for the client's failure paths.
#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace cloudtest {
class CannedServer {
public:
    // An empty response: connections are accepted by the kernel and never answered.
    explicit CannedServer(std::string response = "");
    ~CannedServer();
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // An answer with this status line and JSON body.
    static std::string Json(const std::string& body, int status = 200);

private:
    int fd = -1;
    int port_ = 0;
    std::string response;
    std::atomic<bool> stopping{false};
    std::thread worker;
};
}  // namespace cloudtest
