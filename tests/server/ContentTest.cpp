// Content download links served by the server itself, and push registration.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

using nlohmann::json;
using support::ServerProcess;

namespace {
// Starts a real server process and checks, over its API and plain HTTP, how content links are
// issued and honoured. A test logs in, asks for a link to a key, and then fetches the link's path
// through the loopback client. Only the fixture's server has a content folder; the remaining tests
// start servers of their own without one.
class ContentTest : public testing::Test {
protected:
    support::TempDir dir;
    // Members are initialised in the order they are declared, so the files exist before the server
    // below starts. The file secret.txt lies beside the content folder, not in it, as a target for
    // keys that climb out.
    std::string folder = [this] {
        std::filesystem::create_directories(dir.File("content/AssetBundles-Master/Android/1.0"));
        std::ofstream(dir.File("content/AssetBundles-Master/Android/1.0/levels1")) << "bundle-bytes";
        std::ofstream(dir.File("secret.txt")) << "not content";
        return dir.File("content");
    }();
    ServerProcess server{dir.File("server.db"), json{{"contentFolder", folder}}.dump()};

    // The path and query of a link, for the loopback client.
    static std::string PathOf(const std::string& url) { return url.substr(url.find("/Content/")); }
};

TEST_F(ContentTest, LinksServeTheFileAndNothingElse)
{
    auto [id, ticket] = server.LoginDevice("device-a");
    support::ApiAnswer link =
        server.Call("GetContentDownloadUrl", {{"Key", "AssetBundles-Master/Android/1.0/levels1"}, {"HttpMethod", "GET"}}, ticket);
    ASSERT_TRUE(link.ok()) << link.body;
    std::string url = link.data()["URL"];
    // A search from the end limited to position 0 can match only at the start, so this is a prefix
    // check.
    EXPECT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(server.port()) + "/Content/", 0), 0u) << url;
    httplib::Result got = server.Http().Get(PathOf(url).c_str());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "bundle-bytes");

    // A link for a missing file is handed out; the download then fails.
    std::string missing = server.Call("GetContentDownloadUrl", {{"Key", "AssetBundles-Master/none"}}, ticket).data()["URL"];
    EXPECT_EQ(server.Http().Get(PathOf(missing).c_str())->status, 404);

    // A link altered to point elsewhere, or re-signed by guesswork, is refused.
    std::string other = PathOf(url);
    // No levels2 file exists, so a 403 instead of a 404 shows that the link itself was refused.
    other.replace(other.find("levels1"), 7, "levels2");
    EXPECT_EQ(server.Http().Get(other.c_str())->status, 403);
    EXPECT_EQ(server.Http().Get("/Content/../secret.txt?method=GET&expires=9999999999&signature=00")->status, 403);

    // Unlike a merely missing file, a malformed key gets no link at all: parent steps, absolute
    // paths, backslashes and the empty key fail at the call.
    for (const char* key : {"../secret.txt", "/etc/passwd", "a/../../secret.txt", "a\\b", ""})
        EXPECT_EQ(server.Call("GetContentDownloadUrl", {{"Key", key}}, ticket).errorCode(), 1000) << key;
    EXPECT_EQ(server.Call("GetContentDownloadUrl", {{"Key", "a"}, {"HttpMethod", "PUT"}}, ticket).errorCode(), 1000);
}

TEST(ContentUnconfiguredTest, WithoutAContentFolderTheCallSaysSo)
{
    support::TempDir dir;
    ServerProcess server(dir.File("server.db"));
    auto [id, ticket] = server.LoginDevice("device-a");
    // The key is well formed, so the error concerns the absent folder and differs from the 1000
    // given for bad input.
    EXPECT_EQ(server.Call("GetContentDownloadUrl", {{"Key", "a/b"}}, ticket).errorCode(), 1299);
}

TEST(PushRegistrationTest, ADeviceTokenIsAcceptedAndAMissingOneIsNot)
{
    support::TempDir dir;
    ServerProcess server(dir.File("server.db"));
    auto [id, ticket] = server.LoginDevice("device-a");
    support::ApiAnswer ok = server.Call("AndroidDevicePushNotificationRegistration", {{"DeviceToken", "fcm-token"}}, ticket);
    EXPECT_TRUE(ok.ok());
    EXPECT_TRUE(ok.data().empty());
    EXPECT_EQ(server.Call("AndroidDevicePushNotificationRegistration", json::object(), ticket).errorCode(), 1000);
}
}  // namespace
