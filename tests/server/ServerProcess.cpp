// Child-process server and signing helpers for the server tests; see ServerProcess.h.
#include "tests/server/ServerProcess.h"

#include "platform/cloud/Base64Url.h"
#include "platform/cloud/DevTokenSigner.h"

#include <httplib.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <openssl/x509v3.h>
#ifdef CUBEHOARD_WITH_POSTGRES
#include <libpq-fe.h>
#endif

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {
// The test's database file stands for a database of its own on the test cluster, named after
// the file's path (so a restart or a second instance finds the same one).
std::string PostgresName(const std::string& path)
{
    // Each byte is mixed in by xor and a multiplication that wraps modulo 2^64, so the same path
    // spelling gives the same name in every process. A relative and an absolute spelling of one
    // file give different names.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : path)
        hash = (hash ^ c) * 1099511628211ull;
    // The name is "t" plus 16 hex digits, 17 characters and a terminator, which fits in 24.
    // Starting with a letter and staying lower case lets it stand unquoted in CREATE DATABASE.
    char name[24];
    std::snprintf(name, sizeof name, "t%016llx", static_cast<unsigned long long>(hash));
    return name;
}

#ifdef CUBEHOARD_WITH_POSTGRES
// A database of its own per test keeps the suite independent of the order it runs in.
void PostgresExec(const std::string& database, const std::string& sql, bool existsIsFine)
{
    PGconn* c = PQconnectdb(("dbname=" + database).c_str());
    std::string failure;
    if (PQstatus(c) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it. The
        // throw waits until after the cleanup for the same reason.
        failure = PQerrorMessage(c);
    } else {
        PGresult* r = PQexec(c, sql.c_str());
        ExecStatusType status = PQresultStatus(r);
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        // 42P04 is PostgreSQL's duplicate_database state. The field is null when the statement
        // succeeded, hence the check before it becomes a string.
        bool exists = state && std::string(state) == "42P04";
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && !(existsIsFine && exists))
            failure = PQresultErrorMessage(r);
        PQclear(r);
    }
    PQfinish(c);
    if (!failure.empty())
        throw std::runtime_error("postgresql: " + failure);
}
#endif

bool OnPostgres() { return std::getenv("CUBEHOARD_TEST_POSTGRES") != nullptr; }

// With no host in the URI, libpq falls back on its environment variables and defaults to find the
// cluster.
std::string DatabaseLocation(const std::string& path) { return OnPostgres() ? "postgresql:///" + PostgresName(path) : path; }

// Settings and log sit beside the database path, so two instances given the same path also share
// those files. The settings file must be complete before Start, because the child is pointed at it
// on its command line.
ServerProcess::ServerProcess(std::string db, std::string config, std::vector<std::string> extra)
    : dbPath(std::move(db)), extraArgs(std::move(extra))
{
    configPath = dbPath + ".settings.json";
    logPath = dbPath + ".log";
    if (OnPostgres()) {
#ifdef CUBEHOARD_WITH_POSTGRES
        // A second instance or a later test object on the same path finds the database already
        // there, which counts as success.
        PostgresExec("postgres", "CREATE DATABASE " + PostgresName(dbPath), true);
#endif
        // Instances on one database share one id secret: the file beside the test's path.
        try {
            nlohmann::json settings = nlohmann::json::parse(config);
            if (settings.is_object() && !settings.contains("secret") && !settings.contains("secretFile")) {
                settings["secretFile"] = dbPath + ".secret";
                config = settings.dump();
            }
        } catch (const nlohmann::json::exception&) {
            // Malformed on purpose: the server is to refuse it as it stands.
        }
    }
    std::ofstream(configPath) << config;
    Start();
}

ServerProcess::~ServerProcess() { Kill(); }

// Forks the server with its stdout on a pipe, waits for the line naming the port the kernel chose,
// and builds the HTTP client for it. Restart runs it again with the same paths and arguments, and
// the port may differ each time.
void ServerProcess::Start()
{
    // A server that cuts an upload off must fail the client's write, not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        // Appending keeps the lines of earlier runs, so after a restart Log still shows what came
        // before it.
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(log, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        // CUBEHOARD_SERVER_BINARY runs another build of the server (the benchmark's before and after).
        const char* other = std::getenv("CUBEHOARD_SERVER_BINARY");
        std::string binary = other && *other ? other : CUBEHOARD_SERVER_PATH;
        std::vector<std::string> args = {binary,       "--port", "0",        "--db",    DatabaseLocation(dbPath),
                                         "--title-id", TitleId,  "--config", configPath};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // _exit skips the exit handlers and buffered output copied from the test process. The
        // parent then reads end of file instead of a port line and reports that the server did not
        // start.
        _exit(127);
    }
    // While the parent holds a write end, the pipe never reports end of file, and a child that
    // dies at once would cost the full poll timeout.
    close(out[1]);
    // The first line is "listening on 127.0.0.1:PORT"; allow a slow sanitizer start.
    std::string line;
    pollfd fd{out[0], POLLIN, 0};
    // The line may arrive in pieces, so reading goes on until a newline. The 20 s limit applies to
    // each wait, not to the total.
    while (line.find('\n') == std::string::npos && poll(&fd, 1, 20000) > 0) {
        char buffer[256];
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    size_t colon = line.rfind(':');
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0 || colon == std::string::npos) {
        // The destructor doesn't run when a constructor throws, so the child has to be killed and
        // reaped here.
        Kill();
        throw std::runtime_error("server did not start: " + line + Log());
    }
    host_ = line.substr(prefix.size(), colon - prefix.size());
    port_ = std::stoi(line.substr(colon + 1));
    // A server started with --tls-cert gets an HTTPS client that takes the same file as its CA,
    // which works because a self-signed certificate is its own issuer.
    auto cert = std::find(extraArgs.begin(), extraArgs.end(), "--tls-cert");
    if (cert != extraArgs.end() && cert + 1 != extraArgs.end()) {
        client = std::make_unique<httplib::Client>("https://" + host_ + ":" + std::to_string(port_));
        client->set_ca_cert_path((cert + 1)->c_str());
        client->enable_server_certificate_verification(true);
    } else {
        client = std::make_unique<httplib::Client>(host_, port_);
    }
    client->set_read_timeout(20);
    client->set_tcp_nodelay(true);
}

void ServerProcess::Kill()
{
    // kill with 0 or -1 would signal a whole process group or every process it may reach. The
    // check also makes a second Kill, or one after Terminate, do nothing.
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    int status = 0;
    // SIGKILL can't be caught, so this wait is short, and it keeps the child from staying behind
    // as a zombie.
    waitpid(pid, &status, 0);
    pid = -1;
    client.reset();
}

// Returns the server's exit code, or 128 plus the signal number if a signal ended it, so an
// unhandled SIGTERM gives 143. It returns -1 when no server is running or when the wait ran out
// and the server had to be killed.
int ServerProcess::Terminate(int waitSeconds)
{
    if (pid <= 0)
        return -1;
    kill(pid, SIGTERM);
    int status = 0;
    // 100 polls of 10 ms make one second, so waitSeconds of 5 allows 500 polls.
    for (int i = 0; i < waitSeconds * 100; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            client.reset();
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        usleep(10000);
    }
    Kill();
    return -1;
}

// Stops with SIGKILL, so the server gets no chance to flush or drain, and what a test finds
// afterwards had already reached the database. After Terminate the kill is a no-op and this simply
// starts the server again. Read port() afresh afterwards.
void ServerProcess::Restart()
{
    Kill();
    Start();
}

std::string ServerProcess::Log() const
{
    std::ifstream in(logPath);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sends the body exactly as given, so tests can post malformed JSON or an odd content type. With
// no response, the answer keeps its default values. The client exists only while the server is
// running, so don't call this between Kill or Terminate and the next start.
ApiAnswer ServerProcess::Raw(const std::string& operation, const std::string& body, const std::string& contentType,
                             const std::string& ticket) const
{
    httplib::Headers headers;
    if (!ticket.empty())
        headers.emplace("X-Authorization", ticket);
    httplib::Result res = client->Post(("/Client/" + operation).c_str(), headers, body, contentType.c_str());
    ApiAnswer answer;
    if (!res)
        return answer;
    answer.httpStatus = res->status;
    // With exceptions off, a response that isn't JSON becomes a discarded value rather than a
    // throw.
    answer.body = nlohmann::json::parse(res->body, nullptr, false);
    return answer;
}

ApiAnswer ServerProcess::Call(const std::string& operation, const nlohmann::json& body, const std::string& ticket,
                              bool reportErrorAsSuccess) const
{
    if (!reportErrorAsSuccess)
        return Raw(operation, body.dump(), "application/json; charset=utf-8", ticket);
    httplib::Headers headers = {{"X-ReportErrorAsSuccess", "true"}};
    if (!ticket.empty())
        headers.emplace("X-Authorization", ticket);
    httplib::Result res = client->Post(("/Client/" + operation).c_str(), headers, body.dump(), "application/json");
    ApiAnswer answer;
    if (res) {
        answer.httpStatus = res->status;
        answer.body = nlohmann::json::parse(res->body, nullptr, false);
    }
    return answer;
}

std::pair<std::string, std::string> ServerProcess::LoginDevice(const std::string& deviceId) const
{
    ApiAnswer a =
        Call("LoginWithAndroidDeviceID", {{"TitleId", TitleId}, {"AndroidDeviceId", deviceId}, {"CreateAccount", true}});
    // Throws instead of using an assertion, since this helper returns a value and its callers
    // can't go on without a ticket.
    if (!a.ok())
        throw std::runtime_error("login failed: " + a.body.dump());
    return {a.data()["PlayFabId"].get<std::string>(), a.data()["SessionTicket"].get<std::string>()};
}

TestIssuer::TestIssuer() : key(EVP_RSA_gen(2048)) {}
TestIssuer::~TestIssuer() { EVP_PKEY_free(static_cast<EVP_PKEY*>(key)); }

// The key pair is generated on first use and kept for the whole process, so the slow RSA
// generation is paid once and the public key stays the same across tests.
TestIssuer& TestIssuer::Main()
{
    static TestIssuer issuer;
    return issuer;
}

// Holds a different key pair, so its signatures don't verify against the key that Main publishes.
TestIssuer& TestIssuer::Rogue()
{
    static TestIssuer issuer;
    return issuer;
}

std::string TestIssuer::PublicPem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, static_cast<EVP_PKEY*>(key));
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    // The data pointer refers to memory owned by the BIO, so the text is copied out before the BIO
    // is freed.
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(bio);
    return pem;
}

nlohmann::json TestIssuer::Jwk() const
{
    auto part = [this](const char* name) {
        BIGNUM* bn = nullptr;
        EVP_PKEY_get_bn_param(static_cast<EVP_PKEY*>(key), name, &bn);
        // A JWK wants each number as unpadded big-endian bytes in base64url. The usual exponent
        // 65537 takes 3 bytes, 01 00 01, and encodes to "AQAB".
        std::string bytes(static_cast<size_t>(BN_num_bytes(bn)), '\0');
        BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
        BN_free(bn);
        return base64url::Encode(bytes);
    };
    return {{"kty", "RSA"}, {"kid", "test-key"}, {"n", part(OSSL_PKEY_PARAM_RSA_N)}, {"e", part(OSSL_PKEY_PARAM_RSA_E)}};
}

// The kid is the caller's choice, so a token can name a key id other than the "test-key" that Jwk
// publishes.
std::string TestIssuer::Sign(const nlohmann::json& claims, const std::string& kid) const
{
    Result<std::string> token =
        DevTokenSigner::SignRs256(static_cast<EVP_PKEY*>(key), {{"alg", "RS256"}, {"typ", "JWT"}, {"kid", kid}}, claims);
    if (!token)
        throw std::runtime_error(token.error());
    return *token;
}

RawSocket::RawSocket(int port, const char* from)
{
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    // Binding to the given loopback address before connecting makes the server see it as the
    // client's address, so one test can play several clients. The port stays zero and the kernel
    // picks it.
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    connected = connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
}

RawSocket::~RawSocket() { close(fd); }

// A partial send counts as failure, and MSG_NOSIGNAL turns a closed peer into an error return
// instead of SIGPIPE.
bool RawSocket::Send(const std::string& text) { return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size()); }

// Reads until the peer closes, keeping everything in received, so a test can look at the response
// after this returns. An orderly close and a reset both count as closed. Polling in 50 ms slices
// lets the deadline be checked even when nothing arrives.
bool RawSocket::ClosedWithin(int waitMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) > 0) {
            char buffer[4096];
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return true;
            received.append(buffer, static_cast<size_t>(n));
        }
    }
    return false;
}

void WriteSelfSignedCertificate(const std::string& certPath, const std::string& keyPath)
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starting a minute in the past tolerates a small clock difference, and the certificate lasts
    // one day.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 60 * 60);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The issuer is copied from the subject, which is what makes it self-signed, so the common
    // name has to be added first.
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    // Clients that connect by IP address match it against the subject alternative names, so the
    // address is listed there as well as in the common name.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
    // The signature covers every field, so any change to the certificate has to come before this.
    X509_sign(cert, key, EVP_sha256());
    FILE* out = std::fopen(certPath.c_str(), "w");
    PEM_write_X509(out, cert);
    std::fclose(out);
    out = std::fopen(keyPath.c_str(), "w");
    // No cipher is given, so the key is written unencrypted and a server can load it without a
    // passphrase.
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(cert);
    EVP_PKEY_free(key);
}
}  // namespace support
