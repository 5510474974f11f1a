// Google sign-in through the settings-enabled verifier: the server exchanges the auth code at a
// token endpoint (a stand-in run by the test) and trusts only a correctly signed id_token.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <map>
#include <thread>

using nlohmann::json;
using support::ServerProcess;
using support::TestIssuer;

namespace {
constexpr const char* ClientId = "1234-test.apps.googleusercontent.com";
constexpr const char* GoogleIssuer = "https://accounts.google.com";

// Google's token endpoint as far as the exchange goes: a known code gets an id_token.
class FakeTokenEndpoint {
public:
    // The handler is registered and the port bound before the thread starts, so port is already
    // final when the constructor returns and the test can write it into the server's settings.
    FakeTokenEndpoint()
    {
        server.Post("/token", [this](const httplib::Request& req, httplib::Response& res) {
            bool credentials = req.get_param_value("client_id") == ClientId &&
                               req.get_param_value("client_secret") == "test-secret" &&
                               req.get_param_value("grant_type") == "authorization_code";
            std::string code = req.get_param_value("code");
            // Wrong credentials and an unknown code get the same 400, so a sign-in that succeeds
            // also shows that the server sent the configured client id, secret and grant type.
            if (!credentials || codes.find(code) == codes.end()) {
                res.status = 400;
                res.set_content(R"({"error":"invalid_grant"})", "application/json");
                return;
            }
            res.set_content(json{{"id_token", codes.at(code)}}.dump(), "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~FakeTokenEndpoint()
    {
        // stop() has to come first: it makes listen_after_bind return, and join would otherwise
        // wait for good. Without the join, destroying a running std::thread ends the whole test
        // program.
        server.stop();
        thread.join();
    }
    // Read by the handler on the server's thread without a lock, so fill it before the first login
    // is sent.
    std::map<std::string, std::string> codes;
    int port = 0;

private:
    httplib::Server server;
    std::thread thread;
};

json IdClaims(const std::string& subject, const char* issuer = GoogleIssuer)
{
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    return {{"iss", issuer}, {"aud", ClientId}, {"sub", subject}, {"exp", now + 600}};
}

TEST(GoogleLoginTest, AnExchangedAndVerifiedCodeSignsInItsGoogleAccount)
{
    FakeTokenEndpoint google;
    // Two codes carry the same subject, so landing in one account shows that the account follows
    // the token's sub claim and not the code.
    google.codes["good-code"] = TestIssuer::Main().Sign(IdClaims("g-1001"));
    google.codes["same-account"] = TestIssuer::Main().Sign(IdClaims("g-1001"));
    google.codes["forged"] = TestIssuer::Rogue().Sign(IdClaims("g-1001"));
    google.codes["wrong-issuer"] = TestIssuer::Main().Sign(IdClaims("g-1001", "https://evil.test"));
    json settings = {{"google",
                      {{"enabled", true},
                       {"clientId", ClientId},
                       {"clientSecret", "test-secret"},
                       {"tokenEndpoint", "http://127.0.0.1:" + std::to_string(google.port) + "/token"},
                       {"idToken",
                        {{"issuer", GoogleIssuer},
                         {"audience", ClientId},
                         {"keys", {{{"kid", "test-key"}, {"pem", TestIssuer::Main().PublicPem()}}}}}}}}};
    support::TempDir dir;
    ServerProcess server(dir.File("server.db"), settings.dump());
    // CreateAccount is true in these calls, so a refused code cannot be failing merely because its
    // account does not exist yet.
    auto login = [&](const char* code) {
        return server.Call("LoginWithGoogleAccount",
                           {{"TitleId", ServerProcess::TitleId}, {"ServerAuthCode", code}, {"CreateAccount", true}});
    };
    support::ApiAnswer first = login("good-code");
    ASSERT_TRUE(first.ok()) << first.body;
    EXPECT_TRUE(first.data()["NewlyCreated"].get<bool>());
    EXPECT_EQ(login("same-account").data()["PlayFabId"], first.data()["PlayFabId"]);
    // The first code fails at the exchange with the endpoint's 400. The other two are exchanged
    // normally and fail afterwards, on signature and on issuer, yet the caller sees the same 1271.
    for (const char* bad : {"unknown-code", "forged", "wrong-issuer"})
        EXPECT_EQ(login(bad).errorCode(), 1271) << bad;
    EXPECT_FALSE(server.Log().find("test-secret") != std::string::npos);
}
}  // namespace
