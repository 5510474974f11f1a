// The HTTP client against a loopback server: results on the main thread, transport failures
// reported, addresses parsed strictly.
#include "platform/net/Http.h"
#include "platform/core/Engine.h"
#include "tests/support/EngineTest.h"

#include <httplib.h>

#include <thread>

namespace {
// Runs the HTTP client against a real server on loopback, which listens on a thread of its own for
// the length of each test. Send hands its result to a callback that runs only while frames are
// run, so a test has to keep pumping them; SendBlocking returns the response directly. Address
// parsing is tested apart from this, without a server.
class HttpTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        support::EngineTest::SetUp();
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body + "|" + req.get_header_value("X-Authorization"), "text/plain");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Far longer than the client's 0.3 s time-out, so the client gives up first.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        // Binding before the thread starts means the port is known by the time a test builds its
        // address.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    void TearDown() override
    {
        // listen_after_bind returns only once the server is stopped, so joining first would wait
        // for ever.
        server.stop();
        thread.join();
        support::EngineTest::TearDown();
    }
    // Runs frames until `done` or about five seconds pass.
    void FramesUntil(const bool& done)
    {
        // `done` is a reference, so the loop sees the callback set it during Frame().
        for (int i = 0; i < 500 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Frame();
        }
    }
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

TEST_F(HttpTest, ResultsArriveOnTheMainThreadDuringAFrame)
{
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/echo";
    request.body = "hello";
    request.headers = {{"X-Authorization", "ticket"}};
    bool done = false;
    HttpResponse got;
    const std::thread::id mainThread = std::this_thread::get_id();
    // The callback writes to locals by reference, so it has to run before the test returns.
    Http::Send(request, [&](HttpResponse r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        got = std::move(r);
        done = true;
    });
    EXPECT_FALSE(done) << "never delivered inside Send";
    FramesUntil(done);
    ASSERT_TRUE(done);
    EXPECT_TRUE(got.reached());
    EXPECT_EQ(got.status, 200);
    // The echo joins the body and the header, so this one comparison shows that both were sent.
    EXPECT_EQ(got.body, "hello|ticket");
    EXPECT_EQ(Http::InFlight(), 0);
}

TEST_F(HttpTest, ASilentOrMissingServerIsATransportFailure)
{
    HttpRequest slow;
    slow.method = "GET";
    slow.url = "http://127.0.0.1:" + std::to_string(port) + "/slow";
    slow.timeoutSeconds = 0.3f;
    EXPECT_FALSE(Http::SendBlocking(slow).reached()) << "the read time-out bounds the wait";

    HttpRequest refused;
    // Port 1 on loopback: nothing listens there.
    refused.url = "http://127.0.0.1:1/echo";
    refused.connectTimeoutSeconds = 1.0f;
    refused.timeoutSeconds = 1.0f;
    HttpResponse r = Http::SendBlocking(refused);
    EXPECT_FALSE(r.reached());
    // Status 0 means that no answer came, as no HTTP status is 0.
    EXPECT_EQ(r.status, 0);
}

TEST(HttpUrl, ParsesOnlyAbsoluteWebAddresses)
{
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* path;
    };
    // A missing port becomes 80 or 443 by scheme, a missing path becomes "/", and IPv6 brackets
    // are stripped from the host. A port above 65535 or with a stray letter is refused, not cut
    // short.
    const Case cases[] = {
        {"http://127.0.0.1:8080/Client/GetUserData", true, "127.0.0.1", 8080, "/Client/GetUserData"},
        {"https://abc.example.com/Client/Login", true, "abc.example.com", 443, "/Client/Login"},
        {"http://[::1]:9/x", true, "::1", 9, "/x"},
        {"http://host", true, "host", 80, "/"},
        {"ftp://host/x", false, "", 0, ""},
        {"http://:80/x", false, "", 0, ""},
        {"http://host:99999/x", false, "", 0, ""},
        {"http://host:8a/x", false, "", 0, ""},
        {"http://user@host/x", false, "", 0, ""},
        {"/relative", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Http::Url u;
        ASSERT_EQ(Http::ParseUrl(c.url, u), c.ok);
        if (c.ok) {
            EXPECT_EQ(u.host, c.host);
            EXPECT_EQ(u.port, c.port);
            EXPECT_EQ(u.path, c.path);
        }
    }
}
}  // namespace
