// HTTP wiring over cpp-httplib; see HttpServer.h.
#include "server/HttpServer.h"

#include "platform/core/Log.h"
#include "server/AccountHandlers.h"
#include "server/Clock.h"
#include "server/ContentHandlers.h"
#include "server/ContentLinks.h"
#include "server/Crypto.h"
#include "server/DataHandlers.h"
#include "server/Router.h"
#include "server/ServerContext.h"
#include "server/SocialHandlers.h"
#include "server/StatisticHandlers.h"

#include <httplib.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {
bool ReportErrorAsSuccess(const httplib::Request& req)
{
    std::string value = req.get_header_value(std::string(wire::header::ReportErrorAsSuccess));
    for (char& c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value == "true";
}

// Errors travel as HTTP 200 with the real status only in the body when the client asks.
void Send(const httplib::Request& req, httplib::Response& res, const HttpAnswer& answer)
{
    res.status = ReportErrorAsSuccess(req) ? 200 : answer.status;
    res.set_content(answer.body.dump(), "application/json; charset=utf-8");
}

std::mutex logMutex;

void SetHeaders(httplib::Response& res, const Cors::Headers& headers)
{
    for (const auto& [name, value] : headers)
        res.set_header(name, value);
}
} // namespace

Result<std::unique_ptr<HttpServer>> HttpServer::Create(ServerContext& ctx, const HttpOptions& options)
{
    std::unique_ptr<StaticFiles> files;
    if (!options.staticFolder.empty()) {
        Result<StaticFiles> opened = StaticFiles::Open(options.staticFolder);
        if (!opened)
            return opened.TakeError();
        files = std::make_unique<StaticFiles>(std::move(*opened));
    }
    std::unique_ptr<httplib::Server> server;
    if (options.tlsCertPath.empty()) {
        server = std::make_unique<httplib::Server>();
    } else {
        auto secure = std::make_unique<httplib::SSLServer>(options.tlsCertPath.c_str(), options.tlsKeyPath.c_str());
        if (!secure->is_valid())
            return Error{"cannot use the certificate " + options.tlsCertPath + " with the key " + options.tlsKeyPath};
        server = std::move(secure);
    }
    std::unique_ptr<HttpServer> http(new HttpServer(ctx, std::move(server), std::move(files)));
    http->scheme = options.tlsCertPath.empty() ? "http" : "https";
    return http;
}

HttpServer::HttpServer(ServerContext& ctx, std::unique_ptr<httplib::Server> server, std::unique_ptr<StaticFiles> files)
    : ctx(ctx), files(std::move(files)), cors(ctx.config.corsOrigins), router(std::make_unique<Router>(ctx)),
      server(std::move(server))
{
    AccountHandlers::Register(*router, ctx);
    DataHandlers::Register(*router, ctx);
    StatisticHandlers::Register(*router, ctx);
    SocialHandlers::Register(*router, ctx);
    ContentHandlers::Register(*router, ctx);
    Wire();
}

HttpServer::~HttpServer() = default;

void HttpServer::Wire()
{
    server->set_payload_max_length(MaxBodyBytes);
    server->set_keep_alive_max_count(1000);
    // Without it a small answer can wait for a delayed ACK (40 ms) on every keep-alive request.
    server->set_tcp_nodelay(true);
    server->set_read_timeout(10);
    server->set_write_timeout(10);

    server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        Result<std::string> id = Crypto::RandomHex(8);
        res.set_header(std::string(wire::header::RequestId), id ? *id : std::string("0"));
        if (req.path.rfind(wire::ClientPathPrefix, 0) == 0 && req.method != "OPTIONS")
            SetHeaders(res, cors.ForAnswer(req.get_header_value("Origin")));
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // The browser asks before a cross-origin JSON POST; its answer already carries the origin.
    server->Options(R"(/Client/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        auto [status, headers] =
            cors.ForPreflight(req.get_header_value("Origin"), req.get_header_value("Access-Control-Request-Method"));
        res.status = status;
        SetHeaders(res, headers);
    });

    server->Post(R"(/Client/([A-Za-z0-9]+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string contentType = req.get_header_value("Content-Type");
        std::string ticket = req.get_header_value(std::string(wire::header::Authorization));
        std::string operation = req.matches[1];
        Send(req, res, router->Handle(HttpRequestView{operation, contentType, ticket, req.body}));
    });

    server->Get(std::string(wire::HealthPath), [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"status":"ok"})", "application/json");
    });

    auto content = [this](const httplib::Request& req, httplib::Response& res) {
        std::string key = req.matches[1];
        std::string linkMethod = req.get_param_value("method");
        int64_t expires = std::atoll(req.get_param_value("expires").c_str());
        // A GET link also answers HEAD; a HEAD link never hands out the bytes.
        bool methodFits = linkMethod == "GET" || (linkMethod == "HEAD" && req.method == "HEAD");
        if (!methodFits || !ContentLinks::IsSafeKey(key) ||
            !ContentLinks::Valid(ctx.contentLinkKey, key, linkMethod, expires, req.get_param_value("signature"),
                Clock::NowMs() / 1000)) {
            res.status = 403;
            return;
        }
        std::ifstream in(ctx.config.contentFolder + "/" + key, std::ios::binary);
        if (ctx.config.contentFolder.empty() || !in) {
            res.status = 404;
            return;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        res.set_content(bytes.str(), "application/octet-stream");
    };
    server->Get(R"(/Content/(.+))", content);

    if (files) {
        server->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::optional<StaticFile> file = files->Find(req.path, req.get_header_value("Accept-Encoding"));
            if (file && file->hasEncodedCopies)
                res.set_header("Vary", "Accept-Encoding");
            auto in = file ? std::make_shared<std::ifstream>(file->path, std::ios::binary) : nullptr;
            if (!in || !*in) {
                res.status = 404;
                res.set_content("Not Found\n", "text/plain");
                return;
            }
            in->seekg(0, std::ios::end);
            size_t size = static_cast<size_t>(in->tellg());
            in->seekg(0);
            if (!file->contentEncoding.empty())
                res.set_header("Content-Encoding", file->contentEncoding);
            // A sized provider streams the file and is never compressed a second time by httplib.
            res.set_content_provider(size, file->contentType,
                [in](size_t offset, size_t length, httplib::DataSink& sink) {
                    char buffer[64 * 1024];
                    in->seekg(static_cast<std::streamoff>(offset));
                    in->read(buffer, static_cast<std::streamsize>(std::min(length, sizeof buffer)));
                    std::streamsize got = in->gcount();
                    if (got <= 0)
                        return false;
                    sink.write(buffer, static_cast<size_t>(got));
                    return true;
                });
        });
    }

    // Errors httplib raises itself (unknown paths, oversized bodies) get the service's envelope.
    server->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty() || req.path.rfind(wire::ClientPathPrefix, 0) != 0 || req.method == "OPTIONS")
            return httplib::Server::HandlerResponse::Unhandled;
        ApiError error = res.status == 413
            ? ApiError::Make(wire::ErrorCode::BodyTooLarge, "The request body is too large")
            : ApiError::Make(wire::ErrorCode::InvalidAPIEndpoint, "The API method does not exist");
        Send(req, res, ErrorAnswer(error));
        return httplib::Server::HandlerResponse::Handled;
    }));

    server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::lock_guard<std::mutex> lock(logMutex);
        Log::Info(req.method + " " + req.path + " " + std::to_string(res.status));
    });
}

Result<int> HttpServer::Bind(const std::string& host, int port)
{
    if (port == 0) {
        int bound = server->bind_to_any_port(host);
        if (bound <= 0)
            return Error{"cannot bind " + host};
        port = bound;
    } else if (!server->bind_to_port(host, port)) {
        return Error{"cannot bind " + host + ":" + std::to_string(port)};
    }
    ctx.baseUrl = scheme + "://" + host + ":" + std::to_string(port);
    return port;
}

bool HttpServer::Run() { return server->listen_after_bind(); }

void HttpServer::Stop() { server->stop(); }
