// The README's nginx configuration, run for real in front of the server (skipped where nginx is
// not installed): HTTPS at the edge, calls and their envelopes through it, the edge's body cap,
// and the player's address reaching the server's limits through X-Forwarded-For.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using nlohmann::json;
using support::ServerProcess;

namespace {
// Runs nginx with the shipped site configuration in front of a real server process, and separately
// checks which client address the server logs for a forwarded request. The first test rewrites the
// configuration's upstream, listen address and certificate paths to throwaway values, forks nginx
// on the result, and drives it with an HTTPS client that trusts just the generated certificate.
// The second test skips nginx and sends X-Forwarded-For straight to the server, once with the
// sender listed as a proxy and once without. The server must be started before the site file is
// written, since its port goes into the upstream line.
constexpr const char* Nginx = "/usr/sbin/nginx";

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes the first match in place and fails the test when there is none, so an edit to the
// shipped configuration that moves one of these strings shows up here by name. It returns void
// because ASSERT_NE can only be used in such a function.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// sin_port stays zero from the initialiser, so bind lets the kernel pick an unused port and
// getsockname reads back which one. The socket is closed before returning so that nginx can bind
// the same number.
int FreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// Polls because the log line may land after the client already has its response. It gives up after
// 200 tries of 10 ms, about 2 s, and then returns the log as it stands, so the caller's
// expectation fails with the text to show.
std::string WaitForLog(const ServerProcess& server, const std::string& fragment)
{
    std::string log = server.Log();
    for (int i = 0; i < 200 && log.find(fragment) == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        log = server.Log();
    }
    return log;
}

TEST(ReverseProxyTest, TheReadmesNginxConfigurationServesTheGame)
{
    if (access(Nginx, X_OK) != 0)
        GTEST_SKIP() << "nginx is not installed";
    support::TempDir dir;
    std::filesystem::create_directories(dir.File("web"));
    std::ofstream(dir.File("web/index.html")) << "<!doctype html>game";
    support::WriteSelfSignedCertificate(dir.File("cert.pem"), dir.File("key.pem"));
    ServerProcess server(dir.File("server.db"), json{{"http", {{"trustedProxies", {"127.0.0.1"}}}}}.dump(),
                         {"--static", dir.File("web")});

    int port = FreePort();
    std::string site = ReadAll(CUBEHOARD_SOURCE_DIR "/server/nginx/cubehoard.conf");
    Replace(site, "server 127.0.0.1:8080;", "server 127.0.0.1:" + std::to_string(server.port()) + ";");
    // Loopback and an unprivileged port let the test run without root and beside another web
    // server.
    Replace(site, "listen 443 ssl http2;", "listen 127.0.0.1:" + std::to_string(port) + " ssl http2;");
    Replace(site, "/etc/ssl/certs/game.example.com.pem", dir.File("cert.pem"));
    Replace(site, "/etc/ssl/private/game.example.com.key", dir.File("key.pem"));
    std::ofstream(dir.File("site.conf")) << site;
    std::string temp = dir.File("nginx-temp");
    std::filesystem::create_directories(temp);
    // "daemon off" keeps nginx in the forked process, so the pid from fork is the one to signal
    // and reap below. Started as root, nginx would otherwise switch its workers to an unprivileged
    // user, who may not get into the temporary directory. The temp paths replace built-in
    // locations that an ordinary user often can't write.
    std::ofstream(dir.File("nginx.conf")) << (getuid() == 0 ? "user root;\n" : "") << "daemon off;\nworker_processes 1;\n"
                                          << "pid " << dir.File("nginx.pid") << ";\nerror_log " << dir.File("nginx-error.log")
                                          << ";\n"
                                          << "events { worker_connections 256; }\nhttp {\n  access_log off;\n"
                                          << "  client_body_temp_path " << temp << "/body;\n  proxy_temp_path " << temp
                                          << "/proxy;\n"
                                          << "  fastcgi_temp_path " << temp << "/fastcgi;\n  uwsgi_temp_path " << temp
                                          << "/uwsgi;\n"
                                          << "  scgi_temp_path " << temp << "/scgi;\n  include " << dir.File("site.conf")
                                          << ";\n}\n";
    pid_t nginx = fork();
    if (nginx == 0) {
        execl(Nginx, Nginx, "-p", dir.path().c_str(), "-c", dir.File("nginx.conf").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    httplib::Client edge("https://127.0.0.1:" + std::to_string(port));
    edge.set_ca_cert_path(dir.File("cert.pem").c_str());
    edge.enable_server_certificate_verification(true);
    edge.set_connection_timeout(1);
    // nginx needs a moment to bind after the fork, so a failed connection is retried up to 100
    // times, 50 ms apart. Any HTTP response ends the loop, and its status is checked afterwards.
    httplib::Result page = edge.Get("/");
    for (int i = 0; i < 100 && !page; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        page = edge.Get("/");
    }
    ASSERT_TRUE(page) << ReadAll(dir.File("nginx-error.log"));
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<!doctype html>game");

    json login = {{"TitleId", ServerProcess::TitleId}, {"AndroidDeviceId", "proxied-device"}, {"CreateAccount", true}};
    httplib::Result res = edge.Post("/Client/LoginWithAndroidDeviceID", login.dump(), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    std::string ticket = json::parse(res->body)["data"]["SessionTicket"];
    EXPECT_FALSE(res->get_header_value("X-RequestId").empty());
    httplib::Result unauthorized = edge.Post("/Client/GetUserData", "{}", "application/json");
    ASSERT_TRUE(unauthorized);
    EXPECT_EQ(unauthorized->status, 401);
    EXPECT_EQ(json::parse(unauthorized->body)["errorCode"], 1074);
    httplib::Headers auth = {{"X-Authorization", ticket}};
    httplib::Result data = edge.Post("/Client/GetUserData", auth, "{}", "application/json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->status, 200);
    // The edge refuses an oversized body before the server sees it.
    httplib::Result big = edge.Post("/Client/UpdateUserData", auth, std::string(9 << 20, 'x'), "application/json");
    // The edge may answer and close while the client is still sending its 9 MiB, in which case the
    // client can end up with no response at all. Only a response that did arrive is checked.
    if (big) {
        EXPECT_EQ(big->status, 413);
    }

    // SIGQUIT asks nginx for a graceful stop, and waitpid holds the test until it is gone, before
    // the server and the temporary directory are destroyed.
    kill(nginx, SIGQUIT);
    waitpid(nginx, nullptr, 0);
}

TEST(ReverseProxyTest, OnlyATrustedProxyNamesTheClientAddress)
{
    support::TempDir dir;
    for (bool trusted : {true, false}) {
        json settings = trusted ? json{{"http", {{"trustedProxies", {"127.0.0.1"}}}}} : json::object();
        ServerProcess server(dir.File(trusted ? "a.db" : "b.db"), settings.dump());
        httplib::Headers headers = {{"X-Forwarded-For", "198.51.100.7, 203.0.113.9"}};
        httplib::Result res = server.Http().Post("/Client/GetUserData", headers, "{}", "application/json");
        ASSERT_TRUE(res);
        std::string id = res->get_header_value("X-RequestId");
        std::string log = WaitForLog(server, id);
        // The spaces on both sides make the match cover the whole address field that follows the
        // request id.
        std::string shown = trusted ? " 203.0.113.9 " : " 127.0.0.1 ";
        EXPECT_NE(log.find(id + shown), std::string::npos) << log;
    }
}
}  // namespace
