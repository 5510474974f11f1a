// The settings file and the command line: mistakes stop the server with a message instead of
// running with a half-read configuration.
#include "server/JwtVerifier.h"
#include "server/ServerConfig.h"
#include "server/ServerOptions.h"
#include "tests/server/ServerProcess.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

using nlohmann::json;

namespace {
// Checks how settings text and command-line flags become configuration objects, without starting a
// server. The settings tests hand JSON text and a base folder to ServerConfig::Parse and look at
// the Result, which holds either the parsed fields or an error message. A PEM given as text passes
// Parse even when the key is bad; JwtVerifier::Create is the step that refuses it, so the key test
// goes through both. Connection supplies a well-formed OpenID connection round the key under test,
// so that a refusal points at the key.
json Connection(json key)
{
    // The braces round key make a one-element array, because "keys" is a list even for a single
    // key.
    return {
        {"connectionId", "com.cubehoard.game"}, {"issuer", "https://dev"}, {"audience", "com.cubehoard.game"}, {"keys", {key}}};
}

TEST(SettingsTest, DefaultsNeedNoFile)
{
    // An empty object stands for a missing settings file: what the checks below find are the
    // built-in defaults.
    Result<ServerConfig> config = ServerConfig::Parse("{}", ".");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->ticketLifetimeSeconds, 86400);
    EXPECT_FALSE(config->google.enabled);
    EXPECT_TRUE(config->openIdConnections.empty());
    // With no statisticAggregation given, a statistic name falls back to Last, so a new post
    // replaces the old value.
    EXPECT_EQ(config->AggregationFor("101"), Aggregation::Last);
}

TEST(SettingsTest, BrokenSettingsAreRefusedWithAReason)
{
    // Apart from the first two cases, the text is a valid JSON object with one thing wrong in it.
    // The numeric cases sit just past a limit: 2147483648 is one more than the largest 32-bit
    // value, and a range with min 5 and max 1 can hold nothing.
    struct Case {
        const char* what;
        // Owns its text, because several cases are built with dump(), whose temporary string would
        // be gone before the loop reads it.
        std::string text;
    } cases[] = {
        {"not JSON", "{"},
        {"not an object", "[]"},
        {"zero ticket lifetime", R"({"ticketLifetimeSeconds": 0})"},
        {"lifetime as text", R"({"ticketLifetimeSeconds": "1"})"},
        {"unknown aggregation", R"({"statisticAggregation": {"*": "Avg"}})"},
        {"connection without keys",
         json{{"openIdConnections", {{{"connectionId", "c"}, {"issuer", "i"}, {"audience", "a"}}}}}.dump()},
        {"connection without issuer",
         json{{"openIdConnections", {{{"connectionId", "c"}, {"audience", "a"}, {"keys", {{{"pem", "x"}}}}}}}}.dump()},
        {"key of no known form", json{{"openIdConnections", {Connection({{"kty", "EC"}})}}}.dump()},
        {"missing key file", json{{"openIdConnections", {Connection({{"pemFile", "/nonexistent/key.pem"}})}}}.dump()},
        {"google on without secret", R"({"google": {"enabled": true, "clientId": "x"}})"},
        {"misspelled key", R"({"ticketLifetimeSecond": 60})"},
        {"misspelled nested key", R"({"limits": {"playerBurts": 5}})"},
        {"unknown http key", R"({"http": {"timeout": 5}})"},
        {"misspelled google key", R"({"google": {"enable": true}})"},
        {"misspelled statistic range key", R"({"statistics": {"101": {"minimum": 0}}})"},
        {"backwards statistic range", R"({"statistics": {"120..101": {}}})"},
        {"statistic range min above max", R"({"statistics": {"101": {"min": 5, "max": 1}}})"},
        {"statistic beyond 32 bits", R"({"statistics": {"101": {"max": 2147483648}}})"},
        {"zero rate", R"({"limits": {"playerRequestsPerSecond": 0}})"},
        {"short secret", R"({"secret": "short"})"},
        {"short content link key", R"({"contentLinkKey": "short"})"},
        {"cors origin with a path", R"({"corsOrigins": ["https://game.example/play"]})"},
    };
    for (const Case& c : cases) {
        Result<ServerConfig> config = ServerConfig::Parse(c.text, ".");
        EXPECT_FALSE(config) << c.what;
        // The error may be read only when Parse refused; a text wrongly accepted has already been
        // reported above, and the loop goes on to the next case.
        if (!config) {
            EXPECT_FALSE(config.error().empty()) << c.what;
        }
    }
}

// Every key the server documents is taken, wherever it sits (a switched-off Google sign-in keeps
// its id token settings, a JWK its "alg" and "use"); a stray key anywhere is named with its path.
TEST(SettingsTest, EveryKnownKeyIsTakenAndAStrayOneIsNamed)
{
    json key = {{"kid", "k1"}, {"kty", "RSA"}, {"n", "AQAB"}, {"e", "AQAB"}, {"alg", "RS256"}, {"use", "sig"}};
    // One settings object with the known keys in their places. It must parse as it stands, since
    // the stray-key loop below changes copies of it and relies on the added key being the sole
    // reason for refusal.
    json full = {
        {"ticketLifetimeSeconds", 3600},
        {"clockSkewSeconds", 30},
        {"openIdConnections", {Connection(key)}},
        {"google",
         {{"enabled", false},
          {"clientId", "id"},
          {"clientSecret", "secret"},
          {"redirectUri", ""},
          {"tokenEndpoint", "https://oauth2.example/token"},
          {"idToken", {{"issuer", "https://accounts.example"}, {"audience", "id"}, {"keys", {key}}}}}},
        {"contentFolder", "content"},
        {"contentUrlLifetimeSeconds", 60},
        {"clientMayPostStatistics", false},
        {"statisticAggregation", {{"*", "Max"}}},
        {"statistics", {{"101..599", {{"min", -10}, {"max", 0}}}}},
        {"corsOrigins", {"https://game.example.com"}},
        {"http",
         {{"maxBodyBytes", 4096},
          {"maxHeaderBytes", 2048},
          {"headerSeconds", 3},
          {"bodySeconds", 4},
          {"writeSeconds", 5},
          {"maxConnections", 6},
          {"maxConnectionsPerAddress", 7},
          {"drainSeconds", 8},
          {"threads", 9},
          {"trustedProxies", {"127.0.0.1"}},
          {"publicBaseUrl", "https://game.example.com/"}}},
        {"limits",
         {{"playerRequestsPerSecond", 1},
          {"playerBurst", 2},
          {"addressRequestsPerSecond", 3},
          {"addressBurst", 4},
          {"loginsPerAddressPerMinute", 5},
          {"accountsPerAddressPerHour", 6},
          {"dataBytesPerPlayer", 7},
          {"minimumDeviceIdLength", 8}}},
        {"secret", std::string(32, 's')},
        {"secretFile", "server.secret"},
        {"contentLinkKey", std::string(32, 'c')},
    };
    // The second argument is the folder that relative paths are resolved against, so "content"
    // becomes /srv/content and "server.secret" becomes /srv/server.secret.
    Result<ServerConfig> config = ServerConfig::Parse(full.dump(), "/srv");
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->clockSkewSeconds, 30);
    // No other http number is 9, so this also shows that the value landed in its own field; the 8
    // for minimumDeviceIdLength does the same for limits.
    EXPECT_EQ(config->http.threads, 9);
    // The slash at the end of the configured address is dropped.
    EXPECT_EQ(config->http.publicBaseUrl, "https://game.example.com");
    EXPECT_EQ(config->limits.minimumDeviceIdLength, 8u);
    EXPECT_EQ(config->secretFile, "/srv/server.secret");
    EXPECT_EQ(config->contentFolder, "/srv/content");
    EXPECT_EQ(config->openIdConnections.at(0).keys.at(0).modulus, "AQAB");
    EXPECT_FALSE(config->clientMayPostStatistics);

    struct Stray {
        // Where the extra key is put into the settings.
        json::json_pointer at;
        // How the message must name it: quoted, with dots between the levels. Array positions are
        // left out, so /openIdConnections/0/keys/0/x5c is reported as openIdConnections.keys.x5c,
        // while a range such as 101..599 is an object key and stays in the path.
        const char* named;
    } strays[] = {
        {json::json_pointer("/colour"), "\"colour\""},
        {json::json_pointer("/http/timeout"), "\"http.timeout\""},
        {json::json_pointer("/limits/playerBurts"), "\"limits.playerBurts\""},
        {json::json_pointer("/google/enable"), "\"google.enable\""},
        {json::json_pointer("/statistics/101..599/minimum"), "\"statistics.101..599.minimum\""},
        {json::json_pointer("/openIdConnections/0/audiences"), "\"openIdConnections.audiences\""},
        {json::json_pointer("/openIdConnections/0/keys/0/x5c"), "\"openIdConnections.keys.x5c\""},
    };
    for (const Stray& stray : strays) {
        // A fresh copy each time, so that strays do not pile up and the message can concern this
        // one alone.
        json broken = full;
        // Indexing with a JSON pointer creates the missing key in its parent object.
        broken[stray.at] = 1;
        Result<ServerConfig> refused = ServerConfig::Parse(broken.dump(), "/srv");
        ASSERT_FALSE(refused) << stray.named;
        EXPECT_NE(refused.error().find(std::string("unknown setting ") + stray.named), std::string::npos) << refused.error();
    }
}

TEST(SettingsTest, WeakOrUnreadableKeysAreNotTrusted)
{
    // A well-formed RSA key whose one flaw is its length of 1024 bits.
    EVP_PKEY* weak = EVP_RSA_gen(1024);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, weak);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    // The pointer from BIO_get_mem_data leads into the BIO's own buffer, so the text must be
    // copied before BIO_free.
    std::string weakPem(data, static_cast<size_t>(size));
    BIO_free(bio);
    EVP_PKEY_free(weak);
    // The second text has the right PEM frame, but its content is not a key.
    for (const std::string& pem : {weakPem, std::string("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n")}) {
        Result<ServerConfig> config = ServerConfig::Parse(json{{"openIdConnections", {Connection({{"pem", pem}})}}}.dump(), ".");
        // Parse takes both texts; the refusal has to come from building the verifier.
        ASSERT_TRUE(config);
        EXPECT_FALSE(JwtVerifier::Create(config->openIdConnections[0], 60));
    }
    // The same steps with a good key succeed, which shows that the refusals above were due to the
    // keys and not to the connection round them.
    Result<ServerConfig> good = ServerConfig::Parse(
        json{{"openIdConnections", {Connection({{"pem", support::TestIssuer::Main().PublicPem()}})}}}.dump(), ".");
    ASSERT_TRUE(good);
    EXPECT_TRUE(JwtVerifier::Create(good->openIdConnections[0], 60));
}

TEST(SettingsTest, CommandLineFlagsAreChecked)
{
    // Port 0 is a valid choice: it asks the system for a free port. No host is given, so the
    // loopback default is checked as well.
    Result<ServerOptions> ok = ServerOptions::Parse({"--port", "0", "--db", "x.db", "--title-id", "C0BE1", "--config", "s.json"});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->port, 0);
    EXPECT_EQ(ok->host, "127.0.0.1");
    EXPECT_EQ(ok->databasePath, "x.db");
    EXPECT_EQ(ok->configPath, "s.json");
    // In order: no title id, a port that is not a number, a port above 65535, an unknown flag, and
    // a flag whose value is missing.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{{"--port", "0"},
                                                                              {"--title-id", "C0BE1", "--port", "http"},
                                                                              {"--title-id", "C0BE1", "--port", "70000"},
                                                                              {"--title-id", "C0BE1", "--verbose", "1"},
                                                                              {"--title-id"}}) {
        EXPECT_FALSE(ServerOptions::Parse(bad)) << bad[0];
    }
}
}  // namespace
