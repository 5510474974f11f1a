// Test support: runs the real cubehoard-server as a child process on a free loopback port with
// its own database and settings file, and talks to it over HTTP the way the game's client does.
#pragma once
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace httplib {
class Client;
}

namespace support {
struct ApiAnswer {
    int httpStatus = 0;
    nlohmann::json body;  // the envelope
    const nlohmann::json& data() const { return body["data"]; }
    int errorCode() const { return body.value("errorCode", 0); }
    bool ok() const { return body.value("code", 0) == 200; }
};

// Whether this run of the suite stores on PostgreSQL (CUBEHOARD_TEST_POSTGRES is set, and PG*
// name the test cluster) rather than in SQLite files.
bool OnPostgres();
// What the server is given for the test's database file: the file, or its PostgreSQL database.
std::string DatabaseLocation(const std::string& path);
// Runs SQL straight on the test's database, behind the server's back (as an older server or an
// operator would have left it). In TestDatabase.cpp: only the server suite links the engines.
void Sql(const std::string& path, const std::string& statement);
// The PostgreSQL database that stands for the test's database file.
std::string PostgresName(const std::string& path);
// Runs statements on a database of the test cluster; throws on failure (an existing database
// is fine when existsIsFine). Only where the server's PostgreSQL support is built.
void PostgresExec(const std::string& database, const std::string& sql, bool existsIsFine = false);

class ServerProcess {
public:
    static constexpr const char* TitleId = "C0BE1";

    // Starts the server on database dbPath with the settings text config (written beside it) and
    // any further command-line options; with --tls-cert the client speaks HTTPS and trusts it.
    ServerProcess(std::string dbPath, std::string config = "{}", std::vector<std::string> extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    // The address it listens on, as it printed it.
    const std::string& host() const { return host_; }
    bool running() const { return pid > 0; }
    // SIGKILL: no chance to flush or close anything.
    void Kill();
    // SIGTERM, then waits up to waitSeconds: the exit status, or -1 when it had to be killed.
    int Terminate(int waitSeconds);
    pid_t processId() const { return pid; }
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
    std::vector<std::string> extraArgs;
    pid_t pid = -1;
    std::string host_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client;
};

// An RSA key made for this test process, signing identity tokens like an OpenID provider.
class TestIssuer {
public:
    static TestIssuer& Main();   // the issuer the settings trust
    static TestIssuer& Rogue();  // a key nobody trusts
    std::string PublicPem() const;
    // The public key as an RSA JWK {kty, n, e}.
    nlohmann::json Jwk() const;
    std::string Sign(const nlohmann::json& claims, const std::string& kid = "test-key") const;
    ~TestIssuer();

private:
    TestIssuer();
    void* key;  // EVP_PKEY
};

// A raw TCP connection to a loopback server from a chosen local address (127.0.0.x), for
// clients no HTTP library would be: slow, silent, or from another address.
class RawSocket {
public:
    explicit RawSocket(int port, const char* from = "127.0.0.1");
    ~RawSocket();
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;
    bool Send(const std::string& text);
    // Whether the server closed the connection within waitMs; what it sent lands in received.
    bool ClosedWithin(int waitMs);
    std::string received;
    bool connected = false;

private:
    int fd = -1;
};

// Writes a self-signed certificate for 127.0.0.1 and its key as PEM files.
void WriteSelfSignedCertificate(const std::string& certPath, const std::string& keyPath);
}  // namespace support
