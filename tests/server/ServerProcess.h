// Test support: runs the real cubehoard-server as a child process on a free loopback port with
// its own database and settings file, and talks to it over HTTP the way the game's client does.
#pragma once
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <sys/types.h>

namespace httplib {
class Client;
}

namespace support {
struct ApiAnswer {
    int httpStatus = 0;
    nlohmann::json body; // the envelope
    const nlohmann::json& data() const { return body["data"]; }
    int errorCode() const { return body.value("errorCode", 0); }
    bool ok() const { return body.value("code", 0) == 200; }
};

class ServerProcess {
public:
    static constexpr const char* TitleId = "C0BE1";

    // Starts the server on database dbPath with the settings text config (written beside it).
    ServerProcess(std::string dbPath, std::string config = "{}");
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    bool running() const { return pid > 0; }
    // SIGKILL: no chance to flush or close anything.
    void Kill();
    // The same database and settings, a new process.
    void Restart();
    // Everything the server wrote to stderr so far.
    std::string Log() const;

    ApiAnswer Call(const std::string& operation, const nlohmann::json& body, const std::string& ticket = "",
        bool reportErrorAsSuccess = false) const;
    ApiAnswer Raw(const std::string& operation, const std::string& body, const std::string& contentType,
        const std::string& ticket = "") const;
    // Logs in with a device id (creating the account) and returns {PlayFabId, SessionTicket}.
    std::pair<std::string, std::string> LoginDevice(const std::string& deviceId) const;
    httplib::Client& Http() const { return *client; }

private:
    void Start();
    std::string dbPath;
    std::string configPath;
    std::string logPath;
    pid_t pid = -1;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client;
};

// An RSA key made for this test process, signing identity tokens like an OpenID provider.
class TestIssuer {
public:
    static TestIssuer& Main();  // the issuer the settings trust
    static TestIssuer& Rogue(); // a key nobody trusts
    std::string PublicPem() const;
    // The public key as an RSA JWK {kty, n, e}.
    nlohmann::json Jwk() const;
    std::string Sign(const nlohmann::json& claims, const std::string& kid = "test-key") const;
    ~TestIssuer();

private:
    TestIssuer();
    void* key; // EVP_PKEY
};

std::string Base64Url(const std::string& bytes);
} // namespace support
