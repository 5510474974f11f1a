// OpenID Connect sign-in and linking: identity tokens signed in the test by a key the settings
// trust, and every way a token can be wrong.
#include "tests/server/ServerProcess.h"

#include "platform/cloud/Base64Url.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>

using nlohmann::json;
using support::ServerProcess;
using support::TestIssuer;

namespace {
// Serves both as the connection's id in requests and as the audience its tokens must be issued
// for.
constexpr const char* Connection = "com.cubehoard.game";
constexpr const char* Issuer = "https://dev-issuer.cubehoard.test";

// Builds settings with one connection that trusts exactly one key. The key is passed through as it
// is, so a PEM entry and a JWK both fit.
std::string Settings(const json& key)
{
    return json{
        {"openIdConnections", {{{"connectionId", Connection}, {"issuer", Issuer}, {"audience", Connection}, {"keys", {key}}}}}}
        .dump();
}

// A complete set of claims, valid for 600 seconds from now. Tests for bad tokens start from it and
// change one claim at a time.
json Claims(const std::string& subject)
{
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    return {{"iss", Issuer}, {"aud", Connection}, {"sub", subject}, {"iat", now}, {"exp", now + 600}};
}

class OpenIdTest : public testing::Test {
protected:
    support::TempDir dir;
    ServerProcess server{dir.File("server.db"), Settings({{"kid", "test-key"}, {"pem", TestIssuer::Main().PublicPem()}})};

    // Linking acts on the account behind the ticket. With force the identity is taken over even if
    // another account holds it.
    support::ApiAnswer Link(const std::string& ticket, const std::string& token, bool force = false)
    {
        return server.Call("LinkOpenIdConnect", {{"ConnectionId", Connection}, {"IdToken", token}, {"ForceLink", force}}, ticket);
    }
    // Takes no ticket, since the token itself is the credential. It does not create an account by
    // default, so a successful answer means the identity was already known.
    support::ApiAnswer Login(const std::string& token, bool create = false, const std::string& connection = Connection)
    {
        return server.Call(
            "LoginWithOpenIdConnect",
            {{"TitleId", ServerProcess::TitleId}, {"ConnectionId", connection}, {"IdToken", token}, {"CreateAccount", create}});
    }
};

TEST_F(OpenIdTest, ALinkedIdentityLogsInToTheSameAccount)
{
    auto [id, ticket] = server.LoginDevice("device-a");
    std::string token = TestIssuer::Main().Sign(Claims("apple-user-1"));
    support::ApiAnswer linked = Link(ticket, token);
    ASSERT_TRUE(linked.ok()) << linked.body;
    EXPECT_TRUE(linked.data().empty());
    EXPECT_TRUE(Link(ticket, token).ok()) << "linking again to the same account is harmless";

    // Signed again for the same subject: what identifies the player is the token's claims, not a
    // stored copy of the token used for linking.
    support::ApiAnswer login = Login(TestIssuer::Main().Sign(Claims("apple-user-1")));
    ASSERT_TRUE(login.ok()) << login.body;
    EXPECT_EQ(login.data()["PlayFabId"], id);
    EXPECT_FALSE(login.data()["NewlyCreated"].get<bool>());
}

TEST_F(OpenIdTest, AnIdentityOfAnotherAccountIsClaimedUnlessForced)
{
    auto [a, ticketA] = server.LoginDevice("device-a");
    auto [b, ticketB] = server.LoginDevice("device-b");
    std::string token = TestIssuer::Main().Sign(Claims("apple-user-1"));
    ASSERT_TRUE(Link(ticketA, token).ok());

    support::ApiAnswer claimed = Link(ticketB, token);
    // The refused link leaves the identity where it was, as the login below still reaches account
    // A.
    EXPECT_EQ(claimed.errorCode(), 1184);
    EXPECT_EQ(claimed.body["error"], "LinkedIdentifierAlreadyClaimed");
    EXPECT_EQ(Login(token).data()["PlayFabId"], a);

    // Forcing moves the identity instead of sharing it, so the same token now opens account B.
    ASSERT_TRUE(Link(ticketB, token, true).ok());
    EXPECT_EQ(Login(token).data()["PlayFabId"], b);
    // A second, different identity of the same provider is refused.
    EXPECT_EQ(Link(ticketB, TestIssuer::Main().Sign(Claims("apple-user-2"))).errorCode(), 1011);
}

TEST_F(OpenIdTest, UnknownIdentityCreatesAnAccountOnlyWhenAsked)
{
    std::string token = TestIssuer::Main().Sign(Claims("apple-new"));
    // One token is used for all three logins: refused while the identity is unknown, then creating
    // the account, then finding it without permission to create.
    EXPECT_EQ(Login(token, false).errorCode(), 1001);
    support::ApiAnswer created = Login(token, true);
    ASSERT_TRUE(created.ok());
    EXPECT_TRUE(created.data()["NewlyCreated"].get<bool>());
    EXPECT_EQ(Login(token, false).data()["PlayFabId"], created.data()["PlayFabId"]);
}

TEST_F(OpenIdTest, TokensThatDoNotCheckOutAreRefused)
{
    auto [id, ticket] = server.LoginDevice("device-a");
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Takes the claims by value, so good stays intact from case to case. A null value removes the
    // claim, which is how the cases without expiry and without subject are made.
    auto with = [](json claims, const char* name, json value) {
        if (value.is_null())
            claims.erase(name);
        else
            claims[name] = value;
        return claims;
    };
    json good = Claims("apple-user-1");
    std::string valid = TestIssuer::Main().Sign(good);
    std::string tampered = valid;
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    // Ends with a dot and an empty signature part, so it keeps the three-part form of a JWT and
    // must be refused for its algorithm or its lack of a signature.
    std::string unsignedToken = base64url::Encode(R"({"alg":"none"})") + "." + base64url::Encode(good.dump()) + ".";
    std::string hmacToken = base64url::Encode(R"({"alg":"HS256"})") + "." + base64url::Encode(good.dump()) + ".c2ln";
    // The times are off by a full hour, so a small allowance for clock differences would not let
    // them through.
    struct Case {
        const char* what;
        std::string token;
    } cases[] = {
        {"signed by an untrusted key", TestIssuer::Rogue().Sign(good)},
        {"altered after signing", tampered},
        {"wrong issuer", TestIssuer::Main().Sign(with(good, "iss", "https://evil.test"))},
        {"wrong audience", TestIssuer::Main().Sign(with(good, "aud", "com.other.app"))},
        {"audience list without ours", TestIssuer::Main().Sign(with(good, "aud", json::array({"a", "b"})))},
        {"expired", TestIssuer::Main().Sign(with(good, "exp", now - 3600))},
        {"no expiry", TestIssuer::Main().Sign(with(good, "exp", nullptr))},
        {"not valid yet", TestIssuer::Main().Sign(with(good, "nbf", now + 3600))},
        {"no subject", TestIssuer::Main().Sign(with(good, "sub", nullptr))},
        {"alg none", unsignedToken},
        {"alg HS256", hmacToken},
        {"not a JWT", "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Link(ticket, c.token).errorCode(), 1089) << c.what;
        // Account creation is allowed here, so a token that slipped through would succeed or leave
        // an account behind instead of ending in 1001.
        EXPECT_EQ(Login(c.token, true).errorCode(), 1089) << c.what;
    }
    // The token is good but the connection is not configured, which is reported as 1263 rather
    // than as a bad token. An empty token, below, counts as an invalid parameter.
    EXPECT_EQ(Login(valid, true, "com.unknown").errorCode(), 1263);
    EXPECT_EQ(Link(ticket, "").errorCode(), 1000);
    // None of the refused tokens created or linked anything.
    EXPECT_EQ(Login(valid, false).errorCode(), 1001);
    // An audience list holding ours is fine.
    EXPECT_TRUE(Link(ticket, TestIssuer::Main().Sign(with(good, "aud", json::array({"x", Connection})))).ok());
}

TEST(OpenIdJwkTest, AKeyGivenAsJwkIsTrustedToo)
{
    support::TempDir dir;
    // Starts its own server because the fixture's settings give the key as PEM. The token is
    // signed by the same issuer, so the key's format is what is being tested.
    ServerProcess server(dir.File("server.db"), Settings(TestIssuer::Main().Jwk()));
    support::ApiAnswer login = server.Call("LoginWithOpenIdConnect", {{"TitleId", ServerProcess::TitleId},
                                                                      {"ConnectionId", Connection},
                                                                      {"IdToken", TestIssuer::Main().Sign(Claims("jwk-user"))},
                                                                      {"CreateAccount", true}});
    EXPECT_TRUE(login.ok()) << login.body;
}
}  // namespace
