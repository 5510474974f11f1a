// One process serves the web build and its API: static files with their precompressed copies,
// nothing outside the folder, the CORS preflight for listed origins only, another bind address,
// and HTTPS with a certificate and key.
#include "server/Cors.h"
#include "server/StaticFiles.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

using nlohmann::json;
using support::ServerProcess;

namespace {
// Most tests here start a server process on a temporary folder, send it requests through httplib
// and compare status, headers and body. Two others call StaticFiles::Accepts and Cors::CheckOrigin
// directly, with no server, to cover their parsing case by case. A start that must be refused
// shows up as a std::runtime_error from the ServerProcess constructor. The TempDir is always
// created before the ServerProcess, so the process object is destroyed before its folder is
// removed.
void Write(const std::string& path, const std::string& text)
{
    // The stream below is not checked, so without the parent folders a write to web/icons would
    // fail silently.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // server reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// A web build's folder: the page, a script with brotli and gzip copies, a wasm with only a gzip
// copy, a manifest, a nested folder, and a symbolic link that leads out of the folder.
class WebServingTest : public testing::Test {
protected:
    // Must stay declared above web, whose initializer already uses it.
    support::TempDir dir;
    std::string web = [this] {
        Write(dir.File("web/index.html"), "<!doctype html>page");
        Write(dir.File("web/app.js"), "plain script");
        Write(dir.File("web/app.js.br"), "brotli script");
        Write(dir.File("web/app.js.gz"), "gzip script");
        // The explicit length is needed because the literal starts with a zero byte; built from
        // the pointer alone, the string would be empty.
        Write(dir.File("web/app.wasm"), std::string("\0asm", 4));
        Write(dir.File("web/app.wasm.gz"), "gzip wasm");
        Write(dir.File("web/app.webmanifest"), "{}");
        Write(dir.File("web/icons/index.html"), "icons page");
        Write(dir.File("secret.txt"), "outside");
        std::filesystem::create_symlink(dir.File("secret.txt"), dir.File("web/leak.txt"));
        // A compressed copy that is itself a link out of the folder: the app.css case accepts br
        // and still expects the plain "css".
        std::filesystem::create_symlink(dir.File("secret.txt"), dir.File("web/app.css.br"));
        Write(dir.File("web/app.css"), "css");
        return dir.File("web");
    }();
};

httplib::Result Get(httplib::Client& http, const std::string& path, const std::string& acceptEncoding)
{
    httplib::Headers headers;
    // Empty text adds no header here, which is not the same as sending an empty Accept-Encoding.
    if (!acceptEncoding.empty())
        headers.emplace("Accept-Encoding", acceptEncoding);
    return http.Get(path.c_str(), headers);
}

TEST_F(WebServingTest, ServesTheFolderWithTheCopyTheBrowserAccepts)
{
    ServerProcess server(dir.File("server.db"), "{}", {"--static", web});
    // The bytes as sent: the copies here are stand-ins, not real brotli or gzip.
    server.Http().set_decompress(false);
    // Cases turn on which copies exist and what is accepted. For example, app.wasm has no .br
    // copy, so "br" gets the four plain bytes while "br, gzip" gets the gzip copy; "br;q=0, gzip"
    // rules brotli out and gets app.js.gz. Content-Type follows the requested name, not the
    // copy's.
    struct Case {
        std::string path;
        std::string acceptEncoding;
        std::string body;
        std::string encoding;
        std::string type;
    } cases[] = {
        {"/", "", "<!doctype html>page", "", "text/html; charset=utf-8"},
        {"/index.html", "gzip, br", "<!doctype html>page", "", "text/html; charset=utf-8"},
        {"/icons/", "", "icons page", "", "text/html; charset=utf-8"},
        {"/icons", "", "icons page", "", "text/html; charset=utf-8"},
        {"/app.js", "gzip, deflate, br", "brotli script", "br", "text/javascript; charset=utf-8"},
        {"/app.js", "gzip, deflate", "gzip script", "gzip", "text/javascript; charset=utf-8"},
        {"/app.js", "br;q=0, gzip", "gzip script", "gzip", "text/javascript; charset=utf-8"},
        {"/app.js", "identity", "plain script", "", "text/javascript; charset=utf-8"},
        {"/app.js", "", "plain script", "", "text/javascript; charset=utf-8"},
        {"/app.wasm", "br", std::string("\0asm", 4), "", "application/wasm"},
        {"/app.wasm", "br, gzip", "gzip wasm", "gzip", "application/wasm"},
        {"/app.webmanifest", "", "{}", "", "application/manifest+json"},
        {"/app.css", "br", "css", "", "text/css; charset=utf-8"},
    };
    for (const Case& c : cases) {
        httplib::Result got = Get(server.Http(), c.path, c.acceptEncoding);
        // Stops the test when no answer came, since the lines below dereference the result.
        ASSERT_TRUE(got) << c.path;
        EXPECT_EQ(got->status, 200) << c.path;
        EXPECT_EQ(got->body, c.body) << c.path << " accepting " << c.acceptEncoding;
        // get_header_value gives an empty string for a missing header, so an empty encoding also
        // means the header may be absent.
        EXPECT_EQ(got->get_header_value("Content-Encoding"), c.encoding) << c.path << " accepting " << c.acceptEncoding;
        EXPECT_EQ(got->get_header_value("Content-Type"), c.type) << c.path;
    }
    httplib::Result script = Get(server.Http(), "/app.js", "");
    ASSERT_TRUE(script);
    // Expected even on the plain answer: without it a shared cache could hand this body to clients
    // asking for another encoding, or the reverse.
    EXPECT_EQ(script->get_header_value("Vary"), "Accept-Encoding");
    // The API and the health check still answer beside the files.
    EXPECT_TRUE(server
                    .Call("LoginWithAndroidDeviceID",
                          {{"TitleId", ServerProcess::TitleId}, {"AndroidDeviceId", "web-device-1"}, {"CreateAccount", true}})
                    .ok());
    httplib::Result health = server.Http().Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST_F(WebServingTest, NothingOutsideTheFolderIsServed)
{
    ServerProcess server(dir.File("server.db"), "{}", {"--static", web});
    // The escapes decode to a dot (%2e), a slash (%2f), a backslash (%5c) and a zero byte (%00),
    // so checking only the undecoded path would miss them. "/icons/.." stays inside the folder,
    // yet 404 is expected for it too.
    const char* paths[] = {
        "/../secret.txt", "/icons/../../secret.txt", "/%2e%2e/secret.txt", "/leak.txt", "/app.js%00.png", "/missing.js", "/.",
        "/icons/..",      "/..%2fsecret.txt",        "/%5c..%5csecret.txt"};
    for (const char* path : paths) {
        // A raw request line, so no client library tidies the path first.
        httplib::Result got = server.Http().Get(path);
        ASSERT_TRUE(got) << path;
        EXPECT_EQ(got->status, 404) << path;
        // Checked apart from the status, so a 404 that carried the secret file's text would still
        // fail.
        EXPECT_EQ(got->body.find("outside"), std::string::npos) << path;
    }
}

TEST(StaticFilesTest, AcceptEncodingFollowsTheQualities)
{
    // A coding's own entry beats the wildcard: "*, br;q=0" refuses br, while "*;q=0, gzip" refuses
    // br because only gzip is named. Names match in any letter case, and an empty header accepts
    // no compressed coding.
    struct Case {
        const char* header;
        const char* coding;
        bool accepted;
    } cases[] = {
        {"gzip, deflate, br", "br", true},
        {"gzip, deflate", "br", false},
        {"br;q=0", "br", false},
        {"br; q=0.5", "br", true},
        {"*", "gzip", true},
        {"*;q=0, gzip", "br", false},
        {"*, br;q=0", "br", false},
        {"BR", "br", true},
        {"", "gzip", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaticFiles::Accepts(c.header, c.coding), c.accepted) << c.header << " / " << c.coding;
}

TEST(StaticFilesTest, StartRefusesAMissingFolder)
{
    support::TempDir dir;
    EXPECT_FALSE(StaticFiles::Open(dir.File("nope")));
    // The same missing folder must stop the whole server from starting, not just leave it without
    // files.
    EXPECT_THROW(ServerProcess(dir.File("server.db"), "{}", {"--static", dir.File("nope")}), std::runtime_error);
}

TEST(CorsTest, PreflightAndAnswersOnlyForListedOrigins)
{
    support::TempDir dir;
    ServerProcess server(dir.File("server.db"), json{{"corsOrigins", {"https://game.example"}}}.dump());
    // Sends what a browser asks before a cross-origin POST with these headers; the path is the
    // same each time, so only origin and method decide the outcome.
    auto preflight = [&](const std::string& origin, const std::string& method) {
        httplib::Headers headers = {{"Origin", origin},
                                    {"Access-Control-Request-Method", method},
                                    {"Access-Control-Request-Headers", "content-type,x-authorization"}};
        return server.Http().Options("/Client/GetUserData", headers);
    };
    httplib::Result allowed = preflight("https://game.example", "POST");
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->status, 204);
    EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "https://game.example");
    // find is case-sensitive, so the answer must spell the names this way although the request
    // sent them in lower case.
    EXPECT_NE(allowed->get_header_value("Access-Control-Allow-Headers").find("X-Authorization"), std::string::npos);
    EXPECT_NE(allowed->get_header_value("Access-Control-Allow-Headers").find("Content-Type"), std::string::npos);
    EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Methods"), "POST");

    // One reason for refusal each: an unlisted host, the listed host under another scheme, and the
    // listed origin with a method that is not allowed.
    for (auto [origin, method] : {std::pair{"https://evil.example", "POST"}, std::pair{"http://game.example", "POST"},
                                  std::pair{"https://game.example", "DELETE"}}) {
        httplib::Result refused = preflight(origin, method);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 403) << origin << " " << method;
        EXPECT_FALSE(refused->has_header("Access-Control-Allow-Origin")) << origin;
    }

    auto call = [&](const std::string& origin) {
        httplib::Headers headers = {{"Origin", origin}};
        return server.Http().Post(
            "/Client/LoginWithAndroidDeviceID", headers,
            json{{"TitleId", ServerProcess::TitleId}, {"AndroidDeviceId", "cors-device-1"}, {"CreateAccount", true}}.dump(),
            "application/json");
    };
    httplib::Result listed = call("https://game.example");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->status, 200);
    EXPECT_EQ(listed->get_header_value("Access-Control-Allow-Origin"), "https://game.example");
    // Browsers hide X-RequestId from a page's script unless it is listed here.
    EXPECT_NE(listed->get_header_value("Access-Control-Expose-Headers").find("X-RequestId"), std::string::npos);
    httplib::Result other = call("https://evil.example");
    ASSERT_TRUE(other);
    // Only the header's absence is checked, not the status: without it the browser keeps the
    // answer from the page.
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
}

TEST(CorsTest, SettingsRefuseWhatIsNotAnOrigin)
{
    // Browsers send Origin as scheme, lower-case host and optional port, so an entry with a
    // trailing slash, a path or a capital letter could never equal it.
    for (const char* origin : {"game.example", "https://game.example/", "https://game.example/path", "*", "https://Game.example",
                               "ftp://game.example", "https://"})
        EXPECT_FALSE(Cors::CheckOrigin(origin)) << origin;
    for (const char* origin : {"https://game.example", "http://192.168.1.5:8080", "http://localhost:3000"})
        EXPECT_TRUE(Cors::CheckOrigin(origin)) << origin;
}

TEST(ServingOptionsTest, BindsTheAddressAsked)
{
    support::TempDir dir;
    ServerProcess server(dir.File("server.db"), "{}", {"--bind", "127.0.0.2"});
    EXPECT_EQ(server.host(), "127.0.0.2");
    httplib::Result health = server.Http().Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // Same port on the other loopback address: a server listening on all addresses would answer
    // here and fail the test.
    httplib::Client loopback("127.0.0.1", server.port());
    loopback.set_connection_timeout(2);
    EXPECT_FALSE(loopback.Get("/health"));
}

TEST(ServingOptionsTest, ServesHttpsWithTheCertificateAndKey)
{
    support::TempDir dir;
    // Both files must exist before the server starts, as their paths are passed on its command
    // line.
    support::WriteSelfSignedCertificate(dir.File("cert.pem"), dir.File("key.pem"));
    ServerProcess server(dir.File("server.db"), "{}", {"--tls-cert", dir.File("cert.pem"), "--tls-key", dir.File("key.pem")});
    auto [id, ticket] = server.LoginDevice("tls-device-1");
    EXPECT_FALSE(id.empty());
    // Uses the ticket from the login, so a request that needs a session is covered over TLS as
    // well.
    support::ApiAnswer link = server.Call("GetUserData", json::object(), ticket);
    EXPECT_TRUE(link.ok()) << link.body;
    // A plain-HTTP client gets nothing from the TLS port.
    httplib::Client plain("127.0.0.1", server.port());
    // Limits the wait if the TLS side stays silent, expecting a handshake.
    plain.set_read_timeout(2);
    httplib::Result got = plain.Get("/health");
    // A failed exchange and an error answer both pass; the null check comes first because a failed
    // result cannot be dereferenced.
    EXPECT_TRUE(!got || got->status != 200);
    // A key that does not match the certificate stops the start.
    support::WriteSelfSignedCertificate(dir.File("other.pem"), dir.File("other-key.pem"));
    // Uses its own database file because the first server is still running on server.db.
    EXPECT_THROW(
        ServerProcess(dir.File("server2.db"), "{}", {"--tls-cert", dir.File("cert.pem"), "--tls-key", dir.File("other-key.pem")}),
        std::runtime_error);
}
}  // namespace
