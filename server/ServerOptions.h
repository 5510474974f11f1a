// Command-line options of cubehoard-server:
//   --port N (0 picks a free port) --db FILE --title-id ID --config FILE [--host ADDRESS]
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

    static Result<ServerOptions> Parse(const std::vector<std::string>& args);
    static const char* Usage();
};
