// What one client can make the server spend is bounded: compressed and chunked bodies are capped
// like plain ones, slow and idle connections never keep others waiting and are closed at their
// deadline, connections per address are capped, and SIGTERM lets the request under way finish.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <csignal>
#include <thread>

using nlohmann::json;
using support::ServerProcess;

namespace {
std::string Gzip(const std::string& text)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string Brotli(const std::string& text)
{
    size_t size = BrotliEncoderMaxCompressedSize(text.size());
    std::string out(size, '\0');
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                          reinterpret_cast<const uint8_t*>(text.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
    out.resize(size);
    return out;
}

json LoginBody(const std::string& device)
{
    return {{"TitleId", ServerProcess::TitleId}, {"AndroidDeviceId", device}, {"CreateAccount", true}};
}

class ResourceBoundsTest : public testing::Test {
protected:
    support::TempDir dir;
};

TEST_F(ResourceBoundsTest, CompressedBodiesAreCappedAfterInflating)
{
    ServerProcess server(dir.File("server.db"));
    auto [id, ticket] = server.LoginDevice("bounds-device");
    // 64 MiB of one letter inside a JSON value: tens of kilobytes gzip'd, a few hundred bytes as brotli.
    std::string huge = "{\"Data\": {\"a\": \"" + std::string(64 << 20, 'x') + "\"}}";
    struct Case {
        const char* encoding;
        std::string body;
    } cases[] = {{"gzip", Gzip(huge)}, {"deflate", Gzip(huge)}, {"br", Brotli(huge)}};
    for (const Case& c : cases) {
        ASSERT_LT(c.body.size(), 1u << 20) << c.encoding;
        // The login needs no ticket: the cheapest call for an attacker.
        for (const char* operation : {"LoginWithAndroidDeviceID", "UpdateUserData"}) {
            httplib::Headers headers = {{"Content-Encoding", c.encoding}, {"X-Authorization", ticket}};
            httplib::Result res =
                server.Http().Post((std::string("/Client/") + operation).c_str(), headers, c.body, "application/json");
            ASSERT_TRUE(res) << c.encoding << " " << operation;
            EXPECT_EQ(res->status, 413) << c.encoding << " " << operation;
            EXPECT_EQ(json::parse(res->body)["errorCode"], 1068) << c.encoding;
        }
    }
    // A compressed body of sound size still works, and so does the rest.
    httplib::Headers headers = {{"Content-Encoding", "gzip"}};
    httplib::Result small = server.Http().Post("/Client/LoginWithAndroidDeviceID", headers,
                                               Gzip(LoginBody("bounds-device").dump()), "application/json");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->status, 200) << small->body;
    for (auto [encoding, status] : {std::pair{"compress", 400}, std::pair{"gzip", 400}}) {
        httplib::Headers bad = {{"Content-Encoding", encoding}};
        httplib::Result res = server.Http().Post("/Client/LoginWithAndroidDeviceID", bad, "not compressed", "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, status) << encoding;
    }
    EXPECT_EQ(server.Call("GetUserData", json::object(), ticket).data()["DataVersion"], 0);
}

TEST_F(ResourceBoundsTest, ChunkedBodiesAreCappedToo)
{
    ServerProcess server(dir.File("server.db"));
    auto [id, ticket] = server.LoginDevice("bounds-device");
    const std::string piece(1 << 20, 'x');
    size_t sent = 0;
    httplib::Headers headers = {{"X-Authorization", ticket}};
    httplib::Result res = server.Http().Post(
        "/Client/UpdateUserData", headers,
        [&](size_t, httplib::DataSink& sink) {
            if (sent == 0)
                sink.write("{\"Data\": {\"a\": \"", 16);
            if (sent >= (64u << 20)) {
                sink.done();
                return true;
            }
            sent += piece.size();
            return sink.write(piece.data(), piece.size());
        },
        "application/json");
    // Either the answer (413) arrives, or the server cut the upload off; it never read it all.
    if (res) {
        EXPECT_EQ(res->status, 413);
    }
    EXPECT_LT(sent, 64u << 20);
    EXPECT_TRUE(server.Call("GetUserData", json::object(), ticket).ok());
}

TEST_F(ResourceBoundsTest, SlowAndIdleClientsHoldNobodyBack)
{
    ServerProcess server(dir.File("server.db"), json{{"http", {{"headerSeconds", 2}, {"maxConnectionsPerAddress", 100}}}}.dump());
    // 40 clients that trickle a header one byte at a time, and 150 that connect and say nothing,
    // all from another address than the players'.
    std::vector<std::unique_ptr<support::RawSocket>> trickling;
    std::vector<std::unique_ptr<support::RawSocket>> idle;
    for (int i = 0; i < 40; ++i) {
        trickling.push_back(std::make_unique<support::RawSocket>(server.port(), "127.0.0.3"));
        trickling.back()->Send("POST /Client/GetUserData HTTP/1.1\r\nHost: x\r\n");
    }
    for (int i = 0; i < 150; ++i)
        idle.push_back(std::make_unique<support::RawSocket>(server.port(), "127.0.0.4"));
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        while (!stop) {
            for (auto& s : trickling)
                s->Send("X");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    // Meanwhile every player's call is answered, each within the client's short timeout.
    httplib::Client player("127.0.0.1", server.port());
    player.set_read_timeout(1);
    player.set_connection_timeout(1);
    for (int i = 0; i < 20; ++i) {
        httplib::Result res = player.Post("/Client/LoginWithAndroidDeviceID",
                                          LoginBody("player-device-" + std::to_string(i)).dump(), "application/json");
        ASSERT_TRUE(res) << "call " << i << " not answered within 1 s";
        EXPECT_EQ(res->status, 200);
    }
    // The header deadline closes the tricklers and the silent ones alike.
    for (auto& s : trickling)
        EXPECT_TRUE(s->ClosedWithin(4000));
    stop = true;
    trickle.join();
    for (auto& s : idle)
        EXPECT_TRUE(s->ClosedWithin(3000));
}

TEST_F(ResourceBoundsTest, ConnectionsPerAddressAreCapped)
{
    ServerProcess server(dir.File("server.db"), json{{"http", {{"maxConnectionsPerAddress", 10}}}}.dump());
    std::vector<std::unique_ptr<support::RawSocket>> held;
    for (int i = 0; i < 10; ++i)
        held.push_back(std::make_unique<support::RawSocket>(server.port(), "127.0.0.5"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    support::RawSocket refused(server.port(), "127.0.0.5");
    EXPECT_TRUE(refused.ClosedWithin(2000));
    // Another address is still served.
    httplib::Result res = server.Http().Get("/health");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST_F(ResourceBoundsTest, OversizedHeadersAreRefused)
{
    ServerProcess server(dir.File("server.db"));
    httplib::Headers headers = {{"X-Filler", std::string(64 * 1024, 'x')}};
    httplib::Result res = server.Http().Get("/health", headers);
    if (res) {
        EXPECT_EQ(res->status, 431);
    }
    EXPECT_TRUE(server.Http().Get("/health"));
}

TEST_F(ResourceBoundsTest, TerminateLetsTheRequestUnderWayFinish)
{
    ServerProcess server(dir.File("server.db"));
    auto [id, ticket] = server.LoginDevice("drain-device");
    support::RawSocket idle(server.port());
    ASSERT_TRUE(idle.connected);
    // A write whose header is in and whose body is still coming when SIGTERM arrives.
    std::string body = json{{"Data", {{"saved", "before-stop"}}}}.dump();
    support::RawSocket writer(server.port());
    writer.Send("POST /Client/UpdateUserData HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nX-Authorization: " +
                ticket + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pid_t pid = server.processId();
    kill(pid, SIGTERM);
    EXPECT_TRUE(idle.ClosedWithin(2000));
    writer.Send(body.substr(5));
    EXPECT_TRUE(writer.ClosedWithin(3000));
    EXPECT_NE(writer.received.find("HTTP/1.1 200"), std::string::npos) << writer.received;
    EXPECT_NE(writer.received.find("\"DataVersion\":1"), std::string::npos) << writer.received;
    EXPECT_EQ(server.Terminate(5), 0);
    server.Restart();
    auto again = server.LoginDevice("drain-device");
    EXPECT_EQ(server.Call("GetUserData", json::object(), again.second).data()["Data"]["saved"]["Value"], "before-stop");
}
}  // namespace
