// Command-line options of cubehoard-server:
//   --port N (0 picks a free port) --db FILE --title-id ID --config FILE [--bind ADDRESS]
//   [--static DIR] [--tls-cert FILE --tls-key FILE]
#pragma once
#include "platform/core/Result.h"

#include <string>
#include <vector>

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string databasePath = "cubehoard-server.db";
    std::string titleId;
    std::string configPath;
    // The web build's folder, served at "/" beside the API; empty: no static files.
    std::string staticFolder;
    // PEM certificate (chain) and private key: HTTPS instead of HTTP when both are given.
    std::string tlsCertPath;
    std::string tlsKeyPath;

    static Result<ServerOptions> Parse(const std::vector<std::string>& args);
    static const char* Usage();
};
