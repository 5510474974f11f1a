// HTTP wiring over Boost.Beast; see HttpServer.h.
#include "server/HttpServer.h"

#include "platform/core/Log.h"
#include "server/AccountHandlers.h"
#include "server/BodyDecoding.h"
#include "server/Clock.h"
#include "server/ContentHandlers.h"
#include "server/ContentLinks.h"
#include "server/Cors.h"
#include "server/Crypto.h"
#include "server/DataHandlers.h"
#include "server/Router.h"
#include "server/ServerContext.h"
#include "server/SocialHandlers.h"
#include "server/StaticFiles.h"
#include "server/StatisticHandlers.h"

// Beast hands out std::string_view, like the rest of the server.
#define BOOST_BEAST_USE_STD_STRING_VIEW
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using nlohmann::json;

namespace {
using TextResponse = http::response<http::string_body>;
using FileResponse = http::response<http::file_body>;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char holding a byte above 0x7f can be.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Log lines are one line each whatever a client puts in its request line.
std::string Printable(std::string_view text)
{
    std::string out;
    for (unsigned char c : text) {
        // The backslash is escaped too, so a client that sends the literal text \x0a cannot be
        // mistaken for one that sent a newline. A newline byte becomes the four characters \x0a.
        if (c < 0x20 || c == 0x7f || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::string UtcNow()
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps the part below a second: 5123 ms since the epoch gives 123.
    int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    // The reentrant form, because sessions on several loop threads build log lines at the same
    // time.
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    return text;
}

// Value of one hex digit in either case, or -1, which UrlDecode takes as a broken escape.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoding; a broken escape makes the whole text invalid.
std::optional<std::string> UrlDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must exist: "%41" has size 3, so at i = 0 the test 2 >= 3 passes it on,
            // while "%4" is rejected.
            if (i + 2 >= text.size())
                return std::nullopt;
            int high = HexDigit(text[i + 1]);
            int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            // For "%2F" this is 2 * 16 + 15 = 47, the slash. The loop's own increment steps over
            // the percent sign, so only the two digits are skipped below.
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Splits at '&' and then at the first '=', before decoding, so an escaped separator stays part of
// its name or value. A parameter without '=' gets an empty value.
std::map<std::string, std::string> QueryParameters(std::string_view query)
{
    std::map<std::string, std::string> parameters;
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        size_t equals = pair.find('=');
        std::optional<std::string> name = UrlDecode(pair.substr(0, equals), true);
        std::optional<std::string> value =
            UrlDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
        // A pair with a broken escape is dropped and the rest still count. emplace keeps the first
        // of duplicates: "a=1&a=2" yields a = 1.
        if (name && value)
            parameters.emplace(*name, *value);
    }
    return parameters;
}

// Accepts 1 to 128 letters and digits. A slash or an escape in the rest of the path therefore
// makes the call an unknown API method.
bool IsOperationName(std::string_view name)
{
    if (name.empty() || name.size() > 128)
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// What a request turns into: a text answer, or a file streamed from disk.
struct Outgoing {
    // Used when file is empty. Send looks at file first and ignores this if one is set.
    TextResponse text;
    std::optional<FileResponse> file;
    // Ends the connection after this answer even if the client asked to keep it alive.
    bool closeAfter = false;
};
}  // namespace

// Common base of the plain and TLS sessions, so that one map can hold both and draining can reach
// them without knowing the stream type.
class HttpSessionBase {
public:
    virtual ~HttpSessionBase() = default;
    virtual void CloseIfIdle() = 0;
};

// The shared state behind the server. Accepting, admission and draining run on the main loop,
// while a session's reads and writes run on the loop its socket was given. A request goes from
// Session to Dispatch, which picks ClientCall, Content or Static, and the Outgoing they return
// goes back to the session to be written. Sessions hold a plain reference to this object, so it
// must outlive them.
struct HttpServer::Impl {
    ServerContext& ctx;
    const HttpLimits& limits;
    Router router;
    std::unique_ptr<StaticFiles> files;
    Cors cors;
    std::optional<ssl::context> tls;
    // Atomic because sessions on all loops read it between steps. It goes from false to true once
    // and is not reset.
    std::atomic<bool> draining{false};
    // Changed under sessionsMutex, but read without it by WatchDrain, hence atomic.
    std::atomic<int> connections{0};
    // Guards sessions, perAddress and nextSession: connections are added on the main loop, but a
    // session may be destroyed on another loop's thread.
    std::mutex sessionsMutex;
    // Weak, so the map does not keep a connection alive. The pending asynchronous handlers do
    // that, and when the last one is gone the destructor removes the entry.
    std::map<uint64_t, std::weak_ptr<HttpSessionBase>> sessions;
    // Open connections by peer address. Entries that reach zero are erased, so the map does not
    // grow with past visitors.
    std::map<std::string, int> perAddress;
    uint64_t nextSession = 0;
    std::mutex logMutex;
    bool socketFailed = false;
    // One event loop per request thread, each owning the connections it was given: a request is
    // read, run and answered by the one thread that woke for it, never handed between threads. On
    // a busy machine each hand-over is a wake-up that waits for a free core, and those waits, not
    // the work, made most of a call's time. Last, so they go first: pending handlers hold
    // connections that unregister above.
    std::vector<std::unique_ptr<net::io_context>> loops;
    // Cleared when draining ends. Until then these guards keep an idle loop's run() from
    // returning.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
    size_t nextLoop = 0;  // the loop the next connection goes to; only the accepting loop touches it
    // Built on the first loop, so accept handlers run there whichever loop the new socket belongs
    // to. It must be declared after loops, since members are initialised in declaration order.
    tcp::acceptor acceptor;

    static std::vector<std::unique_ptr<net::io_context>> MakeLoops(int count)
    {
        std::vector<std::unique_ptr<net::io_context>> made;
        // At least one loop is made even for a count of zero or less, because MainLoop and the
        // acceptor need the first. The hint of 1 tells Asio that a single thread will run each
        // context.
        for (int i = 0; i < std::max(1, count); ++i)
            made.push_back(std::make_unique<net::io_context>(1));
        return made;
    }
    net::io_context& MainLoop() { return *loops.front(); }

    Impl(ServerContext& ctx, std::unique_ptr<StaticFiles> files)
        : ctx(ctx), limits(ctx.config.http), router(ctx), files(std::move(files)), cors(ctx.config.corsOrigins),
          loops(MakeLoops(ctx.config.http.threads)), acceptor(*loops.front())
    {
        AccountHandlers::Register(router, ctx);
        DataHandlers::Register(router, ctx);
        StatisticHandlers::Register(router, ctx);
        SocialHandlers::Register(router, ctx);
        ContentHandlers::Register(router, ctx);
    }

    void Accept();
    void OnAccepted(tcp::socket socket);
    // Registers a connection under its address; false when a cap refuses it.
    bool Admit(const std::string& address);
    void Release(uint64_t id, const std::string& address);
    void BeginDrain();
    void WatchDrain(std::shared_ptr<net::steady_timer> timer, std::chrono::steady_clock::time_point deadline);

    Outgoing Dispatch(http::request<http::string_body>& req, const std::string& client, const std::string& requestId);
    Outgoing ClientCall(http::request<http::string_body>& req, std::string_view operation, const std::string& client);
    Outgoing Content(http::request<http::string_body>& req, const std::string& key,
                     const std::map<std::string, std::string>& query);
    Outgoing Static(http::request<http::string_body>& req, const std::string& path);
    // Believes the forwarded header only if the direct peer is a listed proxy. Otherwise a client
    // could pick the address it is known by.
    std::string ClientAddress(const std::string& peerAddress, std::string_view forwardedFor) const
    {
        bool trusted = false;
        for (const std::string& proxy : limits.trustedProxies)
            trusted = trusted || proxy == peerAddress;
        if (!trusted || forwardedFor.empty())
            return peerAddress;
        // The proxy appends the address it saw last; anything before that the client wrote.
        std::string_view last = forwardedFor.substr(forwardedFor.find_last_of(',') + 1);
        while (!last.empty() && last.front() == ' ')
            last.remove_prefix(1);
        while (!last.empty() && last.back() == ' ')
            last.remove_suffix(1);
        beast::error_code ec;
        // Parsing rejects text that is not an IP address, falling back to the peer, and gives one
        // spelling to equal addresses.
        net::ip::address address = net::ip::make_address(std::string(last), ec);
        return ec ? peerAddress : address.to_string();
    }

    void LogLine(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(logMutex);
        Log::Info(line);
    }
};

namespace {
TextResponse Plain(http::status status, unsigned version, std::string body)
{
    TextResponse res{status, version};
    res.set(http::field::content_type, "text/plain; charset=utf-8");
    res.body() = std::move(body);
    return res;
}

bool ReportErrorAsSuccess(const http::request<http::string_body>& req)
{
    return Lower(req[wire::header::ReportErrorAsSuccess]) == "true";
}

// An API answer: errors travel as HTTP 200 with the real status only in the body when asked.
TextResponse ApiResponse(const http::request<http::string_body>& req, const HttpAnswer& answer)
{
    // A 404 answer sent to a client that asked for this goes out as HTTP 200. The access log then
    // shows 200 too, since Send records the status on the wire.
    int status = ReportErrorAsSuccess(req) ? 200 : answer.status;
    TextResponse res{static_cast<http::status>(status), req.version()};
    res.set(http::field::content_type, "application/json; charset=utf-8");
    if (answer.retryAfterSeconds > 0)
        res.set(wire::header::RetryAfter, std::to_string(answer.retryAfterSeconds));
    res.body() = answer.body.dump();
    return res;
}

TextResponse ApiFailure(const http::request<http::string_body>& req, wire::ErrorCode code, const std::string& message)
{
    return ApiResponse(req, ErrorAnswer(ApiError::Make(code, message)));
}
}  // namespace

// Runs one API call. The body is moved out of the request into the decoder, while the headers stay
// readable for the answer.
Outgoing HttpServer::Impl::ClientCall(http::request<http::string_body>& req, std::string_view operation,
                                      const std::string& client)
{
    Outgoing out;
    // A browser sends its preflight before the real POST, so OPTIONS must be handled ahead of the
    // method check that would refuse it.
    if (req.method() == http::verb::options) {
        auto [status, headers] = cors.ForPreflight(req[http::field::origin], req[http::field::access_control_request_method]);
        out.text = TextResponse{static_cast<http::status>(status), req.version()};
        for (const auto& [name, value] : headers)
            out.text.set(name, value);
        return out;
    }
    if (req.method() != http::verb::post || !IsOperationName(operation)) {
        out.text = ApiFailure(req, wire::ErrorCode::InvalidAPIEndpoint, "The API method does not exist");
    } else {
        // The parser has already capped the bytes on the wire. The same limit is passed here
        // because a small compressed body can expand far beyond it.
        DecodedBody body = DecodeBody(req[http::field::content_encoding], std::move(req.body()), limits.maxBodyBytes);
        switch (body.status) {
        case BodyDecodeStatus::TooLarge:
            out.text = ApiFailure(req, wire::ErrorCode::BodyTooLarge, "The request body is too large");
            out.closeAfter = true;
            break;
        case BodyDecodeStatus::Unsupported:
            out.text = ApiFailure(req, wire::ErrorCode::InvalidContentType, "Unsupported Content-Encoding");
            break;
        case BodyDecodeStatus::Corrupt:
            out.text = ApiFailure(req, wire::ErrorCode::InvalidRequest, "The compressed request body is corrupt");
            break;
        case BodyDecodeStatus::Ok:
            // The view borrows from req and body, both of which live until Handle has returned.
            out.text = ApiResponse(req, router.Handle(HttpRequestView{operation, req[http::field::content_type],
                                                                      req[wire::header::Authorization], body.text, client}));
            break;
        }
    }
    // Added to failures as well as successes: without these headers a browser hides the answer,
    // error text included, from the calling page.
    for (const auto& [name, value] : cors.ForAnswer(req[http::field::origin]))
        out.text.set(name, value);
    return out;
}

// Serves a stored file to the holder of a signed link. The link is checked before the disk is
// touched, so a bad link gets 403 whether or not the file exists.
Outgoing HttpServer::Impl::Content(http::request<http::string_body>& req, const std::string& key,
                                   const std::map<std::string, std::string>& query)
{
    auto param = [&](const char* name) {
        auto found = query.find(name);
        return found == query.end() ? std::string() : found->second;
    };
    Outgoing out;
    std::string linkMethod = param("method");
    // A missing or non-numeric value becomes 0. It is compared in seconds, which is why the
    // clock's milliseconds are divided by 1000 below.
    int64_t expires = std::atoll(param("expires").c_str());
    bool head = req.method() == http::verb::head;
    // A GET link also answers HEAD; a HEAD link never hands out the bytes.
    bool methodFits = linkMethod == "GET" || (linkMethod == "HEAD" && head);
    // The key arrives percent-decoded, so IsSafeKey judges the same characters that are later
    // joined to the folder path. The signature is checked against the method named in the link,
    // not the one of the request, which lets a GET link answer HEAD.
    if (!methodFits || !ContentLinks::IsSafeKey(key) ||
        !ContentLinks::Valid(ctx.contentLinkKey, key, linkMethod, expires, param("signature"), Clock::NowMs() / 1000)) {
        out.text = Plain(http::status::forbidden, req.version(), "");
        return out;
    }
    beast::error_code ec;
    http::file_body::value_type body;
    if (!ctx.config.contentFolder.empty())
        body.open((ctx.config.contentFolder + "/" + key).c_str(), beast::file_mode::scan, ec);
    if (ctx.config.contentFolder.empty() || ec || !body.is_open()) {
        out.text = Plain(http::status::not_found, req.version(), "");
        return out;
    }
    // The length is set by hand on a response with an empty body. Send recognises that combination
    // and leaves the length alone.
    if (head) {
        out.text = TextResponse{http::status::ok, req.version()};
        out.text.set(http::field::content_type, "application/octet-stream");
        out.text.content_length(body.size());
        return out;
    }
    out.file.emplace(http::status::ok, req.version(), std::move(body));
    out.file->set(http::field::content_type, "application/octet-stream");
    return out;
}

// Requires files to be set, which Dispatch checks before calling.
Outgoing HttpServer::Impl::Static(http::request<http::string_body>& req, const std::string& path)
{
    Outgoing out;
    std::optional<StaticFile> file = files->Find(path, req[http::field::accept_encoding]);
    beast::error_code ec;
    http::file_body::value_type body;
    if (file)
        body.open(file->path.c_str(), beast::file_mode::scan, ec);
    if (!file || ec || !body.is_open()) {
        out.text = Plain(http::status::not_found, req.version(), "Not Found\n");
        return out;
    }
    // Generic over the response type, so HEAD and GET send the same headers.
    auto headers = [&](auto& res) {
        res.set(http::field::content_type, file->contentType);
        if (!file->contentEncoding.empty())
            res.set(http::field::content_encoding, file->contentEncoding);
        // Tells caches that the answer depends on Accept-Encoding, even when the plain copy was
        // chosen. Otherwise a cache could give a compressed copy to a client that cannot read it.
        if (file->hasEncodedCopies)
            res.set(http::field::vary, "Accept-Encoding");
    };
    if (req.method() == http::verb::head) {
        out.text = TextResponse{http::status::ok, req.version()};
        headers(out.text);
        out.text.content_length(body.size());
        return out;
    }
    out.file.emplace(http::status::ok, req.version(), std::move(body));
    headers(*out.file);
    return out;
}

// Routes by path in a fixed order: API calls, health, signed content, static files, then 404. API
// paths are matched before decoding and take their own view of methods; the other routes accept
// GET and HEAD alone.
Outgoing HttpServer::Impl::Dispatch(http::request<http::string_body>& req, const std::string& client,
                                    const std::string& requestId)
{
    (void)requestId;
    std::string_view target = req.target();
    size_t question = target.find('?');
    std::string_view rawPath = target.substr(0, question);
    std::string_view rawQuery = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    if (rawPath.rfind(wire::ClientPathPrefix, 0) == 0)
        return ClientCall(req, rawPath.substr(wire::ClientPathPrefix.size()), client);
    Outgoing out;
    // Decoded once, here, so later steps must not decode again. A plus sign stays a plus in a
    // path, unlike in a query.
    std::optional<std::string> path = UrlDecode(rawPath, false);
    bool read = req.method() == http::verb::get || req.method() == http::verb::head;
    if (!path || !read) {
        // A broken escape gives 400 whatever the method was; a readable path with a method other
        // than GET or HEAD gives 405.
        out.text = Plain(path ? http::status::method_not_allowed : http::status::bad_request, req.version(), "");
        return out;
    }
    if (*path == wire::HealthPath) {
        // Healthy means able to acknowledge a write, not merely up.
        Result<void> writable = ctx.CheckWritable(Clock::NowMs());
        if (!writable)
            LogLine("health check failed: " + writable.error());
        out.text = TextResponse{writable ? http::status::ok : http::status::service_unavailable, req.version()};
        out.text.set(http::field::content_type, "application/json");
        out.text.body() = writable ? R"({"status":"ok"})" : R"({"status":"failing","reason":"the database takes no writes"})";
        return out;
    }
    // The bare prefix with no key after it falls through to the static files.
    if (path->rfind(wire::ContentPathPrefix, 0) == 0 && path->size() > wire::ContentPathPrefix.size())
        return Content(req, path->substr(wire::ContentPathPrefix.size()), QueryParameters(rawQuery));
    if (files)
        return Static(req, *path);
    out.text = Plain(http::status::not_found, req.version(), "Not Found\n");
    return out;
}

namespace {
// Reaches the TCP socket under either stream type, so closing code need not care whether TLS lies
// on top.
template <class Stream>
tcp::socket& Socket(Stream& stream)
{
    return beast::get_lowest_layer(stream).socket();
}

// One connection: reads a request under its deadlines, runs it, writes the answer, and waits
// for the next one on the same connection. Every step is asynchronous on the loop the connection belongs to.
template <class Stream>
class Session : public HttpSessionBase, public std::enable_shared_from_this<Session<Stream>> {
public:
    // peer is declared before client, so address is copied first and moved from second. Swapping
    // the two fields would leave peer empty.
    Session(HttpServer::Impl& server, Stream stream, uint64_t id, std::string address)
        : server(server), stream(std::move(stream)), id(id), peer(address), client(std::move(address))
    {}
    // Gives back the slot taken by Admit. It must use peer, since client may have been replaced by
    // a forwarded address that was not counted.
    ~Session() override { server.Release(id, peer); }

    // Kept out of the constructor because shared_from_this needs a shared_ptr that already owns
    // the object.
    void Start()
    {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            ReadHeader();
        } else {
            // The handshake shares the header deadline, so a peer that connects and stays silent
            // is cut off. If it fails, no further step is started, the last reference goes and the
            // destructors close the socket.
            beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(server.limits.headerSeconds));
            stream.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                if (!ec)
                    self->ReadHeader();
            });
        }
    }

    void CloseIfIdle() override
    {
        // Posted to the session's own loop, because busy and the socket are used there without a
        // lock. A busy session is left to finish: Send sees draining and turns keep-alive off.
        net::post(stream.get_executor(), [self = this->shared_from_this()] {
            if (!self->busy) {
                beast::error_code ignored;
                Socket(self->stream).shutdown(tcp::socket::shutdown_both, ignored);
                Socket(self->stream).close(ignored);
            }
        });
    }

private:
    void ReadHeader()
    {
        // Catches a session that was busy when draining began and has now finished its answer.
        if (server.draining) {
            Close();
            return;
        }
        // A Beast parser handles one message, so each request gets a new one. The buffer is kept,
        // since it may already hold the start of the next request.
        parser.emplace();
        parser->header_limit(static_cast<std::uint32_t>(server.limits.maxHeaderBytes));
        parser->body_limit(server.limits.maxBodyBytes);
        // On a kept connection this also limits the idle wait for the next request.
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(server.limits.headerSeconds));
        http::async_read_header(stream, buffer, *parser,
                                [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnHeader(ec); });
    }

    void OnHeader(beast::error_code ec)
    {
        // Timing starts once the header has arrived, so the logged latency includes reading the
        // body but not the idle time before the request.
        started = std::chrono::steady_clock::now();
        // Reported this early when the Content-Length itself exceeds the limit. A chunked body has
        // no such length and is caught in ReadBody.
        if (ec == http::error::body_limit) {
            // Set before answering so that a drain starting now does not close the socket under
            // the refusal.
            busy = true;
            Refuse(http::status::payload_too_large, wire::ErrorCode::BodyTooLarge, "The request body is too large");
            return;
        }
        if (ec == http::error::header_limit) {
            busy = true;
            Refuse(http::status::request_header_fields_too_large, wire::ErrorCode::InvalidRequest,
                   "The request header is too large");
            return;
        }
        // Covers a peer that left, a deadline that passed and a header that does not parse. These
        // end without an answer.
        if (ec) {
            Close();
            return;
        }
        busy = true;
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(server.limits.bodySeconds));
        // Such a client holds its body back until told to go on. An announced length over the
        // limit was refused above, so the go-ahead is not sent for it.
        if (Lower(parser->get()[http::field::expect]) == "100-continue") {
            // Static because async_write does not copy the bytes; they must exist until the write
            // completes.
            static const std::string proceed = "HTTP/1.1 100 Continue\r\n\r\n";
            net::async_write(stream, net::buffer(proceed), [self = this->shared_from_this()](beast::error_code e, size_t) {
                if (e)
                    self->Close();
                else
                    self->ReadBody();
            });
            return;
        }
        ReadBody();
    }

    void ReadBody()
    {
        http::async_read(stream, buffer, *parser, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec == http::error::body_limit)
                self->Refuse(http::status::payload_too_large, wire::ErrorCode::BodyTooLarge, "The request body is too large");
            else if (ec)
                self->Close();
            else
                self->Answer();
        });
    }

    // A request refused before its body was read: answered, then the connection ends, since the
    // unread rest of the body cannot be told from the next request.
    void Refuse(http::status status, wire::ErrorCode code, const std::string& message)
    {
        const auto& header = parser->get();
        Outgoing out;
        if (std::string_view(header.target()).rfind(wire::ClientPathPrefix, 0) == 0) {
            HttpAnswer answer = ErrorAnswer(ApiError::Make(code, message));
            // Puts the transport's status, such as 413, in place of the one ErrorAnswer chose. A
            // client that asked for errors as success still gets 200 from ApiResponse.
            answer.status = static_cast<int>(status);
            // ApiResponse needs a whole request to read headers and version from, so one is built
            // from a copy of the header with an empty body.
            http::request<http::string_body> req(header.base());
            out.text = ApiResponse(req, answer);
        } else {
            out.text = Plain(status, header.version(), "");
        }
        out.closeAfter = true;
        // Makes Done drain the incoming bytes for a while instead of closing at once.
        linger = true;
        method = std::string(header.method_string());
        target = std::string(header.target());
        Send(std::move(out), false);
    }

    void Answer()
    {
        // Takes the message out of the parser. It is local to this method, so method and target
        // are copied for the log line written later in Done.
        http::request<http::string_body> req = parser->release();
        method = std::string(req.method_string());
        target = std::string(req.target());
        Result<std::string> random = Crypto::RandomHex(8);
        // The id serves tracing only, so failing to get random bytes does not fail the request.
        requestId = random ? *random : std::string("0");
        client = server.ClientAddress(peer, req["X-Forwarded-For"]);
        // Runs to completion on this loop's thread, so other connections of the same loop wait
        // while a handler works.
        Outgoing out = server.Dispatch(req, client, requestId);
        Send(std::move(out), req.keep_alive());
    }

    void Send(Outgoing out, bool keepAlive)
    {
        // The client's wish, the handler's closeAfter and a running drain are merged here. The
        // result goes into both the header and the finish handler, so what the client is told
        // matches what Done does.
        keepAlive = keepAlive && !out.closeAfter && !server.draining;
        // Empty when coming from Refuse, which skips Answer. Done clears the id so that the next
        // request cannot inherit it.
        if (requestId.empty()) {
            Result<std::string> random = Crypto::RandomHex(8);
            requestId = random ? *random : std::string("0");
        }
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(server.limits.writeSeconds));
        auto finish = [self = this->shared_from_this(), keepAlive](beast::error_code ec, size_t bytes) {
            self->Done(ec, bytes, keepAlive);
        };
        if (out.file) {
            // Moved into a member because async_write keeps a reference to the message until it
            // completes, long after this method has returned.
            fileOut = std::move(*out.file);
            fileOut->set(wire::header::RequestId, requestId);
            fileOut->keep_alive(keepAlive);
            fileOut->prepare_payload();
            status = fileOut->result_int();
            http::async_write(stream, *fileOut, finish);
        } else {
            textOut = std::move(out.text);
            textOut->set(wire::header::RequestId, requestId);
            textOut->keep_alive(keepAlive);
            // A HEAD answer states the length of what GET would send; its own body is empty.
            if (!textOut->has_content_length() || !textOut->body().empty())
                textOut->prepare_payload();
            status = textOut->result_int();
            http::async_write(stream, *textOut, finish);
        }
    }

    // Ends one request: logs it, frees the response and decides what the connection does next. The
    // log line must come before the resets, since it uses the request id.
    void Done(beast::error_code ec, size_t bytes, bool keepAlive)
    {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        // The query stays out of the log; on content links it carries the signature.
        std::string path = target.substr(0, target.find('?'));
        char latency[32];
        std::snprintf(latency, sizeof latency, "%.2fms", ms);
        server.LogLine(UtcNow() + " " + requestId + " " + client + " " + Printable(method) + " " + Printable(path) + " " +
                       std::to_string(status) + " " + latency + " " + std::to_string(bytes) + "B" + (ec ? " write-failed" : ""));
        textOut.reset();
        fileOut.reset();
        requestId.clear();
        // From here a drain may close the connection. ReadHeader checks draining again in case it
        // began during the write.
        busy = false;
        if (!ec && linger) {
            Linger();
            return;
        }
        if (ec || !keepAlive) {
            Close();
            return;
        }
        ReadHeader();
    }

    // After an early refusal the client may still be sending the body and read the answer only
    // then: read and drop what it sends, for a bounded time and amount, so the answer reaches it
    // instead of a reset.
    void Linger()
    {
        beast::error_code ignored;
        // Closing just the sending side tells the peer that the answer is complete while its
        // remaining bytes can still be read.
        Socket(stream).shutdown(tcp::socket::shutdown_send, ignored);
        // Set once for the whole drop. DropMore does not renew it, so a slow trickle of bytes
        // cannot extend the five seconds.
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(5));
        DropMore();
    }

    // Reads below TLS, since the bytes are thrown away and need no decrypting.
    void DropMore()
    {
        // Through the timed layer, so the drop ends at its deadline however the peer behaves.
        beast::get_lowest_layer(stream).async_read_some(
            net::buffer(dropBuffer), [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                self->dropped += n;
                // With a body limit of 1000000 bytes the connection closes once more than 4000000
                // have been dropped.
                if (ec || self->dropped > 4 * self->server.limits.maxBodyBytes || self->server.draining)
                    self->Close();
                else
                    self->DropMore();
            });
    }

    // Closing does not unregister the session. Callers start no new operation afterwards, so the
    // last handler reference goes and the destructor does it.
    void Close()
    {
        beast::error_code ignored;
        if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
            // No TLS close_notify round trip: a peer that never answers must not hold the socket.
        }
        Socket(stream).shutdown(tcp::socket::shutdown_both, ignored);
        Socket(stream).close(ignored);
    }

    HttpServer::Impl& server;
    Stream stream;
    uint64_t id;
    std::string peer;    // the connection's own address: what the connection caps count
    std::string client;  // the player's address: the peer's, or what a trusted proxy says
    // Kept across requests, because a client may send the next one before the current answer and
    // those bytes are read along with it.
    beast::flat_buffer buffer{8192};
    std::optional<http::request_parser<http::string_body>> parser;
    // Holds the response for as long as its write is pending; the same goes for fileOut.
    std::optional<TextResponse> textOut;
    std::optional<FileResponse> fileOut;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::string requestId;
    std::string method;
    std::string target;
    unsigned status = 0;
    // True from the arrival of a header until its answer is written. A connection still waiting
    // for or receiving a header counts as idle and is closed by a drain.
    bool busy = false;
    bool linger = false;
    size_t dropped = 0;
    std::array<char, 16 * 1024> dropBuffer;
};
}  // namespace

// Checks and counts under one lock. Each true result must be matched by one Release, which the
// session's destructor provides.
bool HttpServer::Impl::Admit(const std::string& address)
{
    std::lock_guard<std::mutex> lock(sessionsMutex);
    // The lookup creates a zero entry for a new address, which is why the refusal path erases it
    // again. With a cap of 20, the twenty-first connection sees 20 >= 20 and is refused.
    int& fromAddress = perAddress[address];
    if (connections >= limits.maxConnections || fromAddress >= limits.maxConnectionsPerAddress) {
        if (fromAddress == 0)
            perAddress.erase(address);
        return false;
    }
    ++fromAddress;
    ++connections;
    return true;
}

void HttpServer::Impl::Release(uint64_t id, const std::string& address)
{
    std::lock_guard<std::mutex> lock(sessionsMutex);
    sessions.erase(id);
    auto found = perAddress.find(address);
    if (found != perAddress.end() && --found->second <= 0)
        perAddress.erase(found);
    --connections;
}

// Keeps one accept outstanding and starts the next from its handler.
void HttpServer::Impl::Accept()
{
    // Hands out loops in turn: with four of them, connections go to 0, 1, 2, 3 and then 0 again.
    // The socket is tied to that loop for its whole life.
    net::io_context& loop = *loops[nextLoop++ % loops.size()];
    acceptor.async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
        // Closing the acceptor cancels the pending accept. The second test covers a handler that
        // was already queued with another result when the acceptor closed.
        if (ec == net::error::operation_aborted || !acceptor.is_open())
            return;
        if (ec) {
            // Out of descriptors or a transient error: wait a little instead of spinning.
            auto timer = std::make_shared<net::steady_timer>(MainLoop(), std::chrono::milliseconds(50));
            // The handler captures the timer's own pointer; without it the timer would be
            // destroyed on return and the wait cancelled.
            timer->async_wait([this, timer](beast::error_code) { Accept(); });
            return;
        }
        OnAccepted(std::move(socket));
        Accept();
    });
}

void HttpServer::Impl::OnAccepted(tcp::socket socket)
{
    beast::error_code ec;
    tcp::endpoint remote = socket.remote_endpoint(ec);
    // The peer is already gone. Nothing has been admitted yet, so the socket can be dropped
    // without a Release.
    if (ec)
        return;
    std::string address = remote.address().to_string();
    // draining is tested first so that a refused connection takes no slot.
    if (draining || !Admit(address)) {
        socket.close(ec);
        return;
    }
    // Turns off Nagle's algorithm, so a small answer is not held back waiting for an
    // acknowledgement. Failure is harmless and ignored.
    socket.set_option(tcp::no_delay(true), ec);
    uint64_t id = 0;
    std::shared_ptr<HttpSessionBase> session;
    {
        std::lock_guard<std::mutex> lock(sessionsMutex);
        id = ++nextSession;
    }
    if (tls) {
        auto s = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
            *this, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls), id, address);
        session = s;
        {
            // Registered before Start, because the session may end on another thread soon after.
            // Adding it later could leave an entry behind that Release had already tried to erase.
            std::lock_guard<std::mutex> lock(sessionsMutex);
            sessions[id] = session;
        }
        s->Start();
    } else {
        auto s = std::make_shared<Session<beast::tcp_stream>>(*this, beast::tcp_stream(std::move(socket)), id, address);
        session = s;
        {
            std::lock_guard<std::mutex> lock(sessionsMutex);
            sessions[id] = session;
        }
        s->Start();
    }
}

// Stops accepting, closes idle connections and leaves busy ones to finish within drainSeconds.
// Runs on the main loop, the same one that accepts, so no connection is added midway.
void HttpServer::Impl::BeginDrain()
{
    // exchange returns the earlier value, so a second Stop does nothing and the deadline is not
    // restarted.
    if (draining.exchange(true))
        return;
    beast::error_code ignored;
    acceptor.close(ignored);
    // Strong references are gathered under the lock and used after it. One of them may turn out to
    // be the last, and its destructor calls Release, which would deadlock if sessionsMutex were
    // still held here.
    std::vector<std::shared_ptr<HttpSessionBase>> live;
    {
        std::lock_guard<std::mutex> lock(sessionsMutex);
        for (auto& [id, weak] : sessions)
            if (auto session = weak.lock())
                live.push_back(session);
    }
    for (auto& session : live)
        session->CloseIfIdle();
    auto timer = std::make_shared<net::steady_timer>(MainLoop());
    WatchDrain(timer, std::chrono::steady_clock::now() + std::chrono::seconds(limits.drainSeconds));
}

// Polls every 20 ms until the connections are gone or the deadline has passed, then stops the
// loops so that Run can return.
void HttpServer::Impl::WatchDrain(std::shared_ptr<net::steady_timer> timer, std::chrono::steady_clock::time_point deadline)
{
    if (connections <= 0 || std::chrono::steady_clock::now() >= deadline) {
        if (connections > 0)
            LogLine("drain deadline passed with " + std::to_string(connections.load()) + " connections open");
        keepRunning.clear();
        // stop() abandons handlers that are still pending. They are destroyed together with the
        // loops, and the sessions they hold go with them.
        for (auto& loop : loops)
            loop->stop();
        return;
    }
    timer->expires_after(std::chrono::milliseconds(20));
    timer->async_wait([this, timer, deadline](beast::error_code) { WatchDrain(timer, deadline); });
}

// Opens the static folder and loads the certificate before a server exists, so bad settings
// surface as an Error. No port is opened until Bind.
Result<std::unique_ptr<HttpServer>> HttpServer::Create(ServerContext& ctx, const HttpOptions& options)
{
    std::unique_ptr<StaticFiles> files;
    if (!options.staticFolder.empty()) {
        Result<StaticFiles> opened = StaticFiles::Open(options.staticFolder);
        if (!opened)
            return opened.TakeError();
        files = std::make_unique<StaticFiles>(std::move(*opened));
    }
    auto impl = std::make_unique<Impl>(ctx, std::move(files));
    if (!options.tlsCertPath.empty()) {
        impl->tls.emplace(ssl::context::tls_server);
        // Excluding these versions leaves TLS 1.2 and later.
        impl->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                               ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        beast::error_code ec;
        impl->tls->use_certificate_chain_file(options.tlsCertPath, ec);
        if (!ec)
            impl->tls->use_private_key_file(options.tlsKeyPath, ssl::context::pem, ec);
        // Both files can load and still not belong together, so the key is also checked against
        // the certificate.
        if (ec || SSL_CTX_check_private_key(impl->tls->native_handle()) != 1)
            return Error{"cannot use the certificate " + options.tlsCertPath + " with the key " + options.tlsKeyPath};
    }
    return std::unique_ptr<HttpServer>(new HttpServer(std::move(impl)));
}

HttpServer::HttpServer(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

HttpServer::~HttpServer() = default;

// Takes an IP address, not a host name, and returns the port in use. Each socket step runs only if
// the one before succeeded, so ec holds the first failure.
Result<int> HttpServer::Bind(const std::string& host, int port)
{
    beast::error_code ec;
    net::ip::address address = net::ip::make_address(host, ec);
    if (ec)
        return Error{"cannot bind " + host + ": not an IP address"};
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    tcp::acceptor& acceptor = impl->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    // Allows a restart to bind while connections of the previous process linger in TIME_WAIT.
    if (!ec)
        acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
        return Error{"cannot bind " + host + ":" + std::to_string(port) + ": " + ec.message()};
    // Asked from the socket because port 0 lets the system choose one.
    int bound = acceptor.local_endpoint().port();
    // An IPv6 address needs brackets in a URL, or its colons would run into the port's.
    std::string shown = address.is_v6() ? "[" + host + "]" : host;
    impl->ctx.baseUrl = std::string(impl->tls ? "https" : "http") + "://" + shown + ":" + std::to_string(bound);
    // Behind a proxy the bound address is not what clients use, so a configured public URL takes
    // its place.
    if (!impl->limits.publicBaseUrl.empty())
        impl->ctx.baseUrl = impl->limits.publicBaseUrl;
    return bound;
}

// Blocks until a drain has finished. The calling thread serves the main loop and one extra thread
// serves each other loop, so four loops mean three new threads.
bool HttpServer::Run()
{
    if (!impl->acceptor.is_open())
        return false;
    // Queued before any loop runs; the handlers start with run() below.
    impl->Accept();
    // A loop with no connections yet must not return from run().
    for (auto& loop : impl->loops)
        impl->keepRunning.push_back(net::make_work_guard(*loop));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < impl->loops.size(); ++i)
        threads.emplace_back([this, i] { impl->loops[i]->run(); });
    impl->MainLoop().run();
    // WatchDrain has stopped all loops by the time the main one returns, so the joins wait at most
    // for handlers already running.
    for (std::thread& t : threads)
        t.join();
    return !impl->socketFailed;
}

// Returns at once and leaves the drain to the main loop, where the acceptor is used. The server
// must stay alive until Run has returned, since the posted handler uses it.
void HttpServer::Stop()
{
    net::post(impl->MainLoop(), [this] { impl->BeginDrain(); });
}
