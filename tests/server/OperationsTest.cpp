// What an operator relies on: log lines that say when, who and how long and cannot be forged by
// a request, a health check that fails when writes would, and content links that outlive a
// restart when the settings hold their key.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

using nlohmann::json;
using support::ServerProcess;

namespace {
std::string WaitForLog(const ServerProcess& server, const std::string& fragment)
{
    std::string log = server.Log();
    for (int i = 0; i < 200 && log.find(fragment) == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        log = server.Log();
    }
    return log;
}

TEST(OperationsTest, LogLinesCarryTimeRequestIdClientAndLatencyAndStayOneLine)
{
    support::TempDir dir;
    ServerProcess server(dir.File("server.db"));
    httplib::Result res = server.Http().Post("/Client/GetUserData", "{}", "application/json");
    ASSERT_TRUE(res);
    std::string requestId = res->get_header_value("X-RequestId");
    EXPECT_EQ(requestId.size(), 16u);
    std::string log = WaitForLog(server, requestId);
    std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )" + requestId +
                    R"( 127\.0\.0\.1 POST /Client/GetUserData 401 \d+\.\d\dms \d+B)");
    EXPECT_TRUE(std::regex_search(log, line)) << log;
    // A request line with an encoded newline forges no second line, and one with a raw control
    // character is refused before it could reach the log.
    support::RawSocket raw(server.port());
    raw.Send("GET /x%0A2026-01-01T00:00:00.000Z HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(raw.ClosedWithin(2000));
    support::RawSocket control(server.port());
    control.Send("GET /y\x1b[0m\n2026-01-01T00:00:00.000Z HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(control.ClosedWithin(2000));
    log = WaitForLog(server, "/x%0A2026");
    std::istringstream lines(log);
    std::string each;
    int forged = 0;
    while (std::getline(lines, each))
        forged += each.rfind("2026-01-01T00:00:00.000Z", 0) == 0;
    EXPECT_EQ(forged, 0) << log;
    EXPECT_EQ(log.find("\x1b"), std::string::npos) << log;
}

TEST(OperationsTest, HealthFailsWhileTheDatabaseTakesNoWrites)
{
    if (support::OnPostgres())
        GTEST_SKIP() << "holds the SQLite file's write lock";
    support::TempDir dir;
    std::string path = dir.File("server.db");
    ServerProcess server(path);
    httplib::Result healthy = server.Http().Get("/health");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);
    // Another process holds the write lock, as a stuck writer or a full disk would stop writes.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    httplib::Result failing = server.Http().Get("/health");
    ASSERT_TRUE(failing);
    EXPECT_EQ(failing->status, 503);
    EXPECT_EQ(json::parse(failing->body)["status"], "failing");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    httplib::Result again = server.Http().Get("/health");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}

TEST(OperationsTest, ContentLinksSignedWithTheSettingsKeySurviveARestart)
{
    support::TempDir dir;
    std::filesystem::create_directories(dir.File("content"));
    std::ofstream(dir.File("content/bundle")) << "bundle-bytes";
    json settings = {{"contentFolder", dir.File("content")}, {"contentLinkKey", std::string(48, 'k')}};
    ServerProcess server(dir.File("server.db"), settings.dump());
    auto [id, ticket] = server.LoginDevice("content-device");
    std::string url = server.Call("GetContentDownloadUrl", {{"Key", "bundle"}, {"HttpMethod", "GET"}}, ticket).data()["URL"];
    std::string path = url.substr(url.find("/Content/"));
    server.Restart();
    httplib::Result got = server.Http().Get(path.c_str());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "bundle-bytes");
}
}  // namespace
