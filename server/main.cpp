// cubehoard-server: our self-hosted stand-in for the cloud game backend, speaking its Client
// API wire format over HTTP on loopback. See server/README.md.
#include "platform/core/Log.h"
#include "server/HttpServer.h"
#include "server/ServerConfig.h"
#include "server/ServerContext.h"
#include "server/ServerOptions.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv)
{
    Result<ServerOptions> options = ServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        if (!options.error().empty())
            std::fprintf(stderr, "cubehoard-server: %s\n", options.error().c_str());
        std::fprintf(stderr, "%s\n", ServerOptions::Usage());
        return 2;
    }
    Result<ServerConfig> config =
        options->configPath.empty() ? Result<ServerConfig>(ServerConfig()) : ServerConfig::Load(options->configPath);
    if (!config) {
        Log::Error("cubehoard-server: " + config.error());
        return 1;
    }
    // SIGINT and SIGTERM are taken by one waiting thread, so the stop runs outside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Result<std::unique_ptr<ServerContext>> ctx =
        ServerContext::Create(options->titleId, std::move(*config), options->databasePath);
    if (!ctx) {
        Log::Error("cubehoard-server: " + ctx.error());
        return 1;
    }
    Result<std::unique_ptr<HttpServer>> http =
        HttpServer::Create(**ctx, HttpOptions{options->staticFolder, options->tlsCertPath, options->tlsKeyPath});
    if (!http) {
        Log::Error("cubehoard-server: " + http.error());
        return 1;
    }
    HttpServer& server = **http;
    Result<int> port = server.Bind(options->host, options->port);
    if (!port) {
        Log::Error("cubehoard-server: " + port.error());
        return 1;
    }
    std::printf("listening on %s:%d\n", options->host.c_str(), *port);
    std::fflush(stdout);
    // A PostgreSQL URI may carry a password: the log names only the engine.
    Log::Info("serving title " + options->titleId + " from " +
              (Database::IsPostgresLocation(options->databasePath) ? std::string("PostgreSQL") : options->databasePath));

    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    bool served = server.Run();
    // Run also ends when the socket fails; wake the waiting thread so it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    Log::Info("stopped");
    return served ? 0 : 1;
}
